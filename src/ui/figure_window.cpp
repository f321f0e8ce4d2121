#include "ui/figure_window.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDate>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QThreadPool>
#include <QScrollBar>
#include <QStyle>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <future>
#include <new>
#include <utility>

#include "program/program.h"
#include "tables/failure.h"
#include "ui/command_window.h"
#include "ui/common_dialog.h"
#include "ui/window_style.h"
#include "ui/window_title.h"

namespace pf {

namespace {

const char* const kPrintFailed = "印刷できませんでした。";

// The window's first size: the whole sheet of a small frame reads at it.
constexpr int kWidth = 14400;
constexpr int kHeight = 10080;
constexpr int kGap = 120;         // twips between the controls and the edges
constexpr int kDrawingTop = 720;  // below the buttons
constexpr int kListLines = 4;     // the list scrolls beyond

// A report page's PNG: A4 at 300 dpi, the long side of the sheet along the
// long side of the paper (3508 × 2480 pixels at most).
constexpr double kReportDpi = 300;
constexpr double kA4LongPx = 297 / 25.4 * kReportDpi;
constexpr double kA4ShortPx = 210 / 25.4 * kReportDpi;

QFont reportFont(double points, bool bold = false) {
    QFont font;
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP"),
                      QStringLiteral("Yu Gothic"), QStringLiteral("Meiryo"), QStringLiteral("Hiragino Sans")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The rectangle of the given proportions, as large as fits in room, centred.
QRectF fitted(QSizeF size, const QRectF& room) {
    if (size.isEmpty()) return room;
    size.scale(room.size(), Qt::KeepAspectRatio);
    return QRectF(room.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

// A report's paper: A4 on its long side, the figure as large as it goes.
void setUpA4(QPagedPaintDevice& device) {
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageOrientation(QPageLayout::Landscape);
    device.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
}

// Text laid down the pages of a report, a new page when the next piece
// does not fit, each page numbered at its foot.
class PageFlow {
public:
    PageFlow(QPainter& painter, QPagedPaintDevice& device, int firstPage)
        : p_(painter), device_(device), page_(firstPage) {
        const double mm = device.logicalDpiY() / 25.4;
        room_ = QRectF(0, 0, device.width(), device.height() - 8 * mm);  // the foot holds the number
        y_ = room_.top();
        mm_ = mm;
    }
    ~PageFlow() { foot(); }

    double mm() const { return mm_; }
    double width() const { return room_.width(); }
    QPainter& painter() { return p_; }

    // Makes room for h; false when a new page had to be started.
    bool need(double h) {
        if (y_ + h <= room_.bottom() || y_ == room_.top()) return true;
        foot();
        device_.newPage();
        ++page_;
        y_ = room_.top();
        return false;
    }
    double y() const { return y_; }
    void advance(double h) { y_ += h; }

    void line(const QString& text, const QFont& font, double after = 0) {
        const QFontMetricsF fm(font, &device_);
        need(fm.height());
        p_.setFont(font);
        p_.drawText(QRectF(0, y_, room_.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        y_ += fm.height() + after;
    }

private:
    void foot() {
        p_.setFont(reportFont(8));
        p_.drawText(QRectF(0, room_.bottom(), room_.width(), 8 * mm_), Qt::AlignCenter,
                    QStringLiteral("- %1 -").arg(page_));
    }

    QPainter& p_;
    QPagedPaintDevice& device_;
    QRectF room_;
    double y_ = 0;
    double mm_ = 1;
    int page_;
};

// One table: its title, a heading row ruled below, the rows; numbers right
// aligned so that their points line up, the remarks left aligned. The
// heading row is repeated on every page the table continues on.
void paintTable(PageFlow& flow, const ReportTable& table) {
    QPainter& p = flow.painter();
    const QFont titleFont = reportFont(11, true);
    const QFont headFont = reportFont(8.5, true);
    const QFont cellFont = reportFont(8.5);
    const QFontMetricsF head(headFont, p.device());
    const QFontMetricsF cell(cellFont, p.device());
    const double pad = 2 * flow.mm();
    const double rowH = cell.height() * 1.35;

    std::vector<double> widths(table.headings.size(), 0.0);
    for (std::size_t c = 0; c < widths.size(); ++c) {
        widths[c] = head.horizontalAdvance(QString::fromStdString(table.headings[c]));
        for (const auto& row : table.rows) {
            if (c < row.size()) widths[c] = std::max(widths[c], cell.horizontalAdvance(QString::fromStdString(row[c])));
        }
        widths[c] += 2 * pad;
    }
    const auto isRemark = [&](std::size_t c) { return table.headings[c] == "備考"; };

    auto headingRow = [&] {
        double x = 0;
        p.setFont(headFont);
        for (std::size_t c = 0; c < widths.size(); ++c) {
            p.drawText(QRectF(x, flow.y(), widths[c], rowH), Qt::AlignCenter,
                       QString::fromStdString(table.headings[c]));
            x += widths[c];
        }
        flow.advance(rowH);
        p.setPen(QPen(Qt::black, 0.25 * flow.mm()));
        p.drawLine(QPointF(0, flow.y()), QPointF(x, flow.y()));
        flow.advance(0.5 * flow.mm());
    };

    flow.advance(3 * flow.mm());
    // The title, the heading and the first row stay together.
    flow.need(QFontMetricsF(titleFont, p.device()).height() + 2 * rowH);
    flow.line(QString::fromStdString(table.title), titleFont, flow.mm());
    headingRow();
    p.setFont(cellFont);
    for (const auto& row : table.rows) {
        if (!flow.need(rowH)) {
            headingRow();
            p.setFont(cellFont);
        }
        double x = 0;
        for (std::size_t c = 0; c < widths.size() && c < row.size(); ++c) {
            const Qt::Alignment align = Qt::AlignVCenter | (isRemark(c) ? Qt::AlignLeft : Qt::AlignRight);
            p.drawText(QRectF(x + pad, flow.y(), widths[c] - 2 * pad, rowH), align, QString::fromStdString(row[c]));
            x += widths[c];
        }
        flow.advance(rowH);
    }
    if (!table.note.empty()) {
        flow.advance(flow.mm());
        flow.line(QString::fromStdString(table.note), reportFont(8));
    }
}

// Qt's SVG module (6.4) gives every text the painter's stroke as an outline
// pen, and a text with an outline is drawn as the outlines of its glyphs:
// a PDF of the figure alone would hold no text a reader can find. Each text
// of the drawing is laid once more where it stands, fully transparent: the
// page looks exactly as rendered, and a search for "M図" or "17.78" finds it
// there, as does a copy. The texts are the drawing's own, as it set them.
void layTextUnder(QPainter& p, const std::vector<DrawnText>& texts, const QRectF& viewBox, const QRectF& target) {
    if (viewBox.isEmpty()) return;
    const double scale = target.width() / viewBox.width();
    const double pointsPerPixel = 72.0 / p.device()->logicalDpiY();
    p.save();
    p.setPen(QColor(0, 0, 0, 0));
    for (const DrawnText& t : texts) {
        if (!(t.size > 0)) continue;
        const QString text = QString::fromStdString(t.content);
        QFont font = reportFont(10);
        font.setPointSizeF(t.size * scale * pointsPerPixel);
        p.setFont(font);
        const double width = QFontMetricsF(font, p.device()).horizontalAdvance(text);
        const Point base = t.baseline();
        QPointF at(target.left() + (base.x - viewBox.left()) * scale, target.top() + (base.y - viewBox.top()) * scale);
        at.rx() -= t.anchor == TextAnchor::End ? width : width / 2;
        p.drawText(at, text);
    }
    p.restore();
}

}  // namespace

// --- FigureView --------------------------------------------------------------

namespace {

// One step of Ctrl+wheel or Ctrl+plus/minus: two steps double the size.
const double kZoomStep = std::sqrt(2.0);
// How long the hand rests before the moved picture is rendered sharp.
constexpr int kSharpenMs = 150;
// px the drawing moves for a notch of the wheel or an arrow key.
constexpr double kWheelPx = 48;

// Work away from the window's thread, on the pool the application waits
// for as it ends: a thread of its own, detached, could still be rendering
// a sheet while Qt is taken down around it at exit. Qt 6.4's pool takes
// only work it can copy, so work that moves a promise is held by pointer.
template <class Work>
void inBackground(Work work) {
    auto held = std::make_shared<Work>(std::move(work));
    QThreadPool::globalInstance()->start([held] { (*held)(); });
}

// Lets go of a document no longer shown. The largest grid's sheet takes Qt
// a fifth of a second to take apart, which the window would stand still
// for after every change typed: the last hold on it is let go on a thread
// of its own (a rendering still holding it lets go where it ends).
void letGo(std::shared_ptr<QSvgRenderer> renderer) {
    if (!renderer || renderer.use_count() > 1) return;
    renderer->moveToThread(nullptr);
    inBackground([renderer = std::move(renderer)]() mutable { renderer.reset(); });
}

}  // namespace

FigureView::FigureView(QWidget* parent) : QWidget(parent), renderer_(std::make_unique<QSvgRenderer>()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Reached by Tab and by a click, so that its keys work.
    setFocusPolicy(Qt::StrongFocus);
    hBar_ = new QScrollBar(Qt::Horizontal, this);
    vBar_ = new QScrollBar(Qt::Vertical, this);
    hBar_->setObjectName(QStringLiteral("HScroll1"));
    vBar_->setObjectName(QStringLiteral("VScroll1"));
    hBar_->hide();
    vBar_->hide();
    connect(hBar_, &QScrollBar::valueChanged, this, &FigureView::barMoved);
    connect(vBar_, &QScrollBar::valueChanged, this, &FigureView::barMoved);
    sharpen_.setSingleShot(true);
    sharpen_.setInterval(kSharpenMs);
    connect(&sharpen_, &QTimer::timeout, this, [this] {
        moving_ = false;
        // Rendered away, the kept picture stands in until the sharp one comes.
        if (!away_) cache_ = QPixmap();
        update();
    });
}

// A document read on a worker thread: the renderer it makes, handed over
// once read.
struct FigureView::Reading {
    std::future<std::unique_ptr<QSvgRenderer>> renderer;
};

FigureView::~FigureView() {
    // The worker posts its news before it hands the renderer over, so once
    // that is done it touches nothing of ours or of Qt's.
    if (reading_) reading_->renderer.wait();
    waitRender();
}

void FigureView::waitRender() const {
    if (rendered_.valid()) rendered_.wait();
}

// A document below backgroundBytes is read at once, as before. A larger one
// (the largest grid's 20 MB sheet takes Qt's renderer seconds) is read on a
// worker thread while the window stays responsive and shows white with a
// note; the picture follows once it is read.
void FigureView::setSvg(const std::string& svg) {
    ++generation_;
    reading_.reset();
    // A rendering under way keeps the old document alive; it is not to be
    // changed under it.
    away_ = svg.size() >= backgroundBytes;
    if (svg.size() >= backgroundBytes) {
        letGo(std::exchange(renderer_, std::make_shared<QSvgRenderer>()));
        auto reading = std::make_shared<Reading>();
        std::promise<std::unique_ptr<QSvgRenderer>> promise;
        reading->renderer = promise.get_future();
        reading_ = reading;
        QThread* gui = thread();
        QPointer<FigureView> view(this);
        inBackground([promise = std::move(promise), bytes = QByteArray::fromStdString(svg), gui, view,
                     generation = generation_]() mutable {
            auto renderer = std::make_unique<QSvgRenderer>(bytes);
            renderer->moveToThread(gui);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [view, generation] {
                    if (view) view->finishReading(generation);
                },
                Qt::QueuedConnection);
            promise.set_value(std::move(renderer));
        });
    } else {
        letGo(std::exchange(renderer_, std::make_shared<QSvgRenderer>()));
        renderer_->load(QByteArray::fromStdString(svg));
    }
    showRead();
}

// A document read on a worker thread was so for its frame's size (2,000
// nodes and more), whatever its bytes: its renderings are made on one too,
// as a frame of that size takes a tenth of a second and more to render.
void FigureView::setRead(std::unique_ptr<QSvgRenderer> read) {
    ++generation_;
    reading_.reset();
    away_ = true;
    letGo(std::exchange(renderer_, read ? std::shared_ptr<QSvgRenderer>(std::move(read)) : std::make_shared<QSvgRenderer>()));
    showRead();
}

QSvgRenderer& FigureView::renderer() {
    finishReading(generation_);
    waitRender();
    return *renderer_;
}

void FigureView::finishReading(int generation) {
    if (!reading_ || generation != generation_) return;
    letGo(std::exchange(renderer_, std::shared_ptr<QSvgRenderer>(reading_->renderer.get())));
    reading_.reset();
    showRead();
    emit drawingRead();
}

void FigureView::showRead() {
    cache_ = QPixmap();
    sharpen_.stop();
    moving_ = false;
    zoom_ = 1;
    valid_ = renderer_->isValid();
    viewBox_ = renderer_->viewBoxF();
    centre_ = viewBox_.center();
    syncBars();
    update();
}

bool FigureView::hasDrawing() const { return reading_ || valid_; }

bool FigureView::settled() const {
    if (reading_ || rendering_ || sharpen_.isActive()) return false;
    return !shown() || (!cache_.isNull() && cache_.size() == size() * devicePixelRatioF() && cachedRect_ == drawingRect());
}

// The sharp picture of the view as it stands, made on a worker thread with
// the renderer it shares; it posts the picture back, where the view keeps
// it, and renders again when the view has moved meanwhile.
void FigureView::startRender(const QRectF& target) {
    rendering_ = true;
    std::promise<void> done;
    rendered_ = done.get_future().share();
    const qreal dpr = devicePixelRatioF();
    inBackground([done = std::move(done), renderer = renderer_, view = QPointer<FigureView>(this), target, dpr,
                 px = size() * dpr, clip = rect(), generation = generation_]() mutable {
        QImage image(px, QImage::Format_ARGB32_Premultiplied);
        if (!image.isNull()) {
            image.setDevicePixelRatio(dpr);
            image.fill(Qt::white);
            QPainter c(&image);
            c.setRenderHint(QPainter::Antialiasing);
            c.setRenderHint(QPainter::TextAntialiasing);
            c.setClipRect(clip);
            renderer->render(&c, target);
        }
        // The renderer goes back with the picture: the last of it is let go
        // from the thread it belongs to.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [view, image = std::move(image), target, generation, renderer = std::move(renderer)]() mutable {
                if (view) view->finishRender(generation, image, target);
                letGo(std::move(renderer));
            },
            Qt::QueuedConnection);
        done.set_value();
    });
}

void FigureView::finishRender(int generation, const QImage& image, const QRectF& target) {
    rendering_ = false;
    if (generation == generation_ && !image.isNull()) {
        cache_ = QPixmap::fromImage(image);
        cachedRect_ = target;
        ++renders_;
        emit rendered();
    }
    update();  // the view may have moved meanwhile: its paint renders again
}

QRectF FigureView::room() const { return QRectF(rect()).adjusted(4, 4, -4, -4); }

double FigureView::fitScale() const {
    const QSizeF sheet = viewBox_.size();
    if (sheet.isEmpty() || room().isEmpty()) return 1;
    return std::min(room().width() / sheet.width(), room().height() / sheet.height());
}

QPointF FigureView::toWidget(QPointF sheet) const { return QRectF(rect()).center() + (sheet - centre_) * scale(); }

QPointF FigureView::toSheet(QPointF widget) const { return centre_ + (widget - QRectF(rect()).center()) / scale(); }

QRectF FigureView::drawingRect() const {
    if (!shown()) return {};
    return QRectF(toWidget(viewBox_.topLeft()), viewBox_.size() * scale());
}

// The sheet covers the room where it is larger than it, and stands in its
// middle where it is not: no panning into white beyond its edges.
void FigureView::clampCentre() {
    const QRectF box = viewBox_;
    const QSizeF half = QSizeF(room().size()) / (2 * scale());
    auto clamp = [](double v, double lo, double hi, double middle) { return lo <= hi ? std::clamp(v, lo, hi) : middle; };
    centre_.setX(clamp(centre_.x(), box.left() + half.width(), box.right() - half.width(), box.center().x()));
    centre_.setY(clamp(centre_.y(), box.top() + half.height(), box.bottom() - half.height(), box.center().y()));
}

void FigureView::viewMoved() {
    clampCentre();
    syncBars();
    moving_ = true;
    sharpen_.start();
    update();
    emit viewChanged();
}

void FigureView::zoomBy(double factor, QPointF about) {
    if (!shown() || !(factor > 0)) return;
    const QPointF fixed = toSheet(about);
    zoom_ = std::clamp(zoom_ * factor, 1.0, kMaxZoom);
    // The sheet's point under about stays there.
    centre_ = fixed - (about - QRectF(rect()).center()) / scale();
    viewMoved();
}

void FigureView::zoomIn() { zoomBy(kZoomStep, QRectF(rect()).center()); }

void FigureView::zoomOut() { zoomBy(1 / kZoomStep, QRectF(rect()).center()); }

void FigureView::fitSheet() {
    if (!shown()) return;
    zoom_ = 1;
    centre_ = viewBox_.center();
    viewMoved();
}

void FigureView::panBy(QPointF px) {
    if (!shown()) return;
    centre_ -= px / scale();
    viewMoved();
}

// The bars count widget px along the drawing at the current zoom; shown
// only where the drawing is larger than the room.
void FigureView::syncBars() {
    syncing_ = true;
    const QRectF drawn = drawingRect();
    const QRectF r = room();
    const int thick = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const bool h = shown() && drawn.width() > r.width() + 0.5;
    const bool v = shown() && drawn.height() > r.height() + 0.5;
    hBar_->setVisible(h);
    vBar_->setVisible(v);
    hBar_->setGeometry(0, height() - thick, width() - (v ? thick : 0), thick);
    vBar_->setGeometry(width() - thick, 0, thick, height() - (h ? thick : 0));
    if (h) {
        hBar_->setRange(0, static_cast<int>(std::lround(drawn.width() - r.width())));
        hBar_->setPageStep(static_cast<int>(r.width()));
        hBar_->setSingleStep(static_cast<int>(kWheelPx));
        hBar_->setValue(static_cast<int>(std::lround(r.left() - drawn.left())));
        barX_ = hBar_->value();
    }
    if (v) {
        vBar_->setRange(0, static_cast<int>(std::lround(drawn.height() - r.height())));
        vBar_->setPageStep(static_cast<int>(r.height()));
        vBar_->setSingleStep(static_cast<int>(kWheelPx));
        vBar_->setValue(static_cast<int>(std::lround(r.top() - drawn.top())));
        barY_ = vBar_->value();
    }
    syncing_ = false;
}

void FigureView::barMoved() {
    if (syncing_ || !shown()) return;
    // By as much as the bar moved: its value is whole px, the drawing's
    // place need not be.
    const QPointF by(hBar_->isVisible() ? barX_ - hBar_->value() : 0, vBar_->isVisible() ? barY_ - vBar_->value() : 0);
    if (!by.isNull()) panBy(by);
}

void FigureView::resizeEvent(QResizeEvent* event) {
    if (!away_) cache_ = QPixmap();
    QWidget::resizeEvent(event);
    clampCentre();
    syncBars();
}

void FigureView::wheelEvent(QWheelEvent* event) {
    const QPoint angle = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        zoomBy(std::pow(kZoomStep, angle.y() / 120.0), event->position());
    } else {
        QPointF by = event->pixelDelta().isNull() ? QPointF(angle) / 120.0 * kWheelPx : QPointF(event->pixelDelta());
        // Shift turns the wheel's scroll sideways, as elsewhere.
        if (event->modifiers() & Qt::ShiftModifier) by = QPointF(by.y(), by.x());
        panBy(by);
    }
    event->accept();
}

void FigureView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    dragging_ = true;
    dragFrom_ = event->position().toPoint();
    setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void FigureView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return QWidget::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    panBy(at - dragFrom_);
    dragFrom_ = at;
    event->accept();
}

void FigureView::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    dragging_ = false;
    unsetCursor();
    event->accept();
}

void FigureView::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const double step = kWheelPx;
    switch (event->key()) {
        // Ctrl+; is Ctrl++ on a Japanese keyboard, where + is Shift+;.
        case Qt::Key_Plus:
        case Qt::Key_Equal:
        case Qt::Key_Semicolon:
            if (!ctrl) break;
            zoomIn();
            return;
        case Qt::Key_Minus:
            if (!ctrl) break;
            zoomOut();
            return;
        case Qt::Key_0:
            if (!ctrl) break;
            fitSheet();
            return;
        case Qt::Key_Left: panBy({step, 0}); return;
        case Qt::Key_Right: panBy({-step, 0}); return;
        case Qt::Key_Up: panBy({0, step}); return;
        case Qt::Key_Down: panBy({0, -step}); return;
        default: break;
    }
    QWidget::keyPressEvent(event);
}

void FigureView::paintEvent(QPaintEvent*) {
    ++paints_;
    const qreal dpr = devicePixelRatioF();
    const QRectF target = drawingRect();
    QPainter p(this);
    if (reading_) {
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::darkGray);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("図を読み込んでいます…"));
        return;
    }
    if (!cache_.isNull() && cache_.size() == size() * dpr && cachedRect_ == target) {
        p.drawPixmap(0, 0, cache_);
        return;
    }
    if (away_ && shown() && !moving_ && !rendering_) startRender(target);
    if ((moving_ || away_) && !cache_.isNull() && cachedRect_.width() > 0) {
        // The kept picture moved and scaled where the drawing now stands,
        // until the sharp one is rendered.
        const double k = target.width() / cachedRect_.width();
        p.fillRect(rect(), Qt::white);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRectF(target.topLeft() - cachedRect_.topLeft() * k, cache_.deviceIndependentSize() * k), cache_,
                     QRectF(QPointF(0, 0), QSizeF(cache_.size())));
        return;
    }
    if (away_ && shown()) {
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::darkGray);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("図を読み込んでいます…"));
        return;
    }
    cache_ = QPixmap(size() * dpr);
    cache_.setDevicePixelRatio(dpr);
    cache_.fill(Qt::white);
    cachedRect_ = target;
    if (shown()) {
        QPainter c(&cache_);
        c.setRenderHint(QPainter::Antialiasing);
        c.setRenderHint(QPainter::TextAntialiasing);
        c.setClipRect(rect());
        renderer_->render(&c, target);
        ++renders_;
    }
    p.drawPixmap(0, 0, cache_);
}

// --- FigureWindow ------------------------------------------------------------

FigureWindow::FigureWindow(Program& program, std::function<QString()> modelPath)
    : program_(program), modelPath_(std::move(modelPath)) {
    setObjectName(QStringLiteral("main_fig"));
    showModelFile();
    resize(openingSize());
    // The buttons keep their places; below them everything grows with the
    // window.
    setMinimumSize(twips(4920 + kGap), twips(kDrawingTop + 2400));

    backButton = makeButton(this, "Command1", QStringLiteral("戻る"), 120, 120, 975, 495);
    saveButton = makeButton(this, "Command2", QStringLiteral("図の保存"), 1320, 120, 975, 495);
    printButton = makeButton(this, "Command3", QStringLiteral("印刷"), 2520, 120, 975, 495);
    fitButton = makeButton(this, "Command4", QStringLiteral("全体表示"), 3720, 120, 975, 495);
    fitButton->setToolTip(QStringLiteral("Ctrl+0"));
    drawingView = new FigureView(this);
    drawingView->setObjectName(QStringLiteral("Picture1"));
    aloneNote = new QLabel(this);
    aloneNote->setObjectName(QStringLiteral("Label1"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFocusPolicy(Qt::NoFocus);
    QPalette warn = List1->palette();
    warn.setColor(QPalette::Text, kRed);
    List1->setPalette(warn);
    fileDialog = new CommonDialog(this);
    setTabOrder(backButton, saveButton);
    setTabOrder(saveButton, printButton);
    setTabOrder(printButton, fitButton);
    setTabOrder(fitButton, drawingView);

    runPrintDialog = [](QPrintDialog& dialog) { return dialog.exec() == QDialog::Accepted; };

    // A whole model opened writes some 1700 cells: one redraw for all of
    // them, after the command, and none while the window is put away.
    redrawTimer_.setSingleShot(true);
    redrawTimer_.setInterval(0);
    connect(&redrawTimer_, &QTimer::timeout, this, [this] { redraw(); });
    modelToken_ = program_.modelChanged.connect([this] { scheduleRedraw(); });
    resultsToken_ = program_.resultsStateChanged.connect([this] { scheduleRedraw(); });
    // A save under another name changes the title block.
    fileToken_ = program_.modelFileChanged.connect([this] {
        showModelFile();
        scheduleRedraw();
    });

    connect(backButton, &QPushButton::clicked, this, &QWidget::hide);
    connect(saveButton, &QPushButton::clicked, this, &FigureWindow::saveFigure);
    connect(printButton, &QPushButton::clicked, this, &FigureWindow::print);
    connect(fitButton, &QPushButton::clicked, drawingView, &FigureView::fitSheet);
    layOut();
}

QSize FigureWindow::openingSize() { return QSize(twips(kWidth), twips(kHeight)); }

// A sheet drawn on a worker thread, with its document read there too.
struct FigureWindow::Drawn {
    FigureSheet sheet;
    std::unique_ptr<QSvgRenderer> renderer;  // null: read when shown
};

struct FigureWindow::Drawing {
    std::future<Drawn> drawn;
    int serial = 0;  // its news names it by this, never by an address reused
};

FigureWindow::~FigureWindow() {
    // The worker posts its news before it hands the sheet over; once that
    // is done it touches nothing of ours.
    if (drawing_) drawing_->drawn.wait();
    program_.modelChanged.disconnect(modelToken_);
    program_.resultsStateChanged.disconnect(resultsToken_);
    program_.modelFileChanged.disconnect(fileToken_);
}

void FigureWindow::scheduleRedraw() {
    stale_ = true;
    if (isVisible()) redrawTimer_.start();
}

// Save and print want the sheet of the model as it stands: one being drawn
// is waited for, and a change since is drawn at once.
void FigureWindow::redrawIfStale() {
    if (drawing_) {
        const std::shared_ptr<Drawing> drawing = std::move(drawing_);
        showSheet(drawing->drawn.get());
    }
    if (stale_) redraw(true);
}

void FigureWindow::showModelFile() {
    const QString path = modelPath_ ? modelPath_() : QString();
    setWindowTitle(modelWindowTitle(QStringLiteral("図"), path.toStdString()));
}

DiagramTitle FigureWindow::title() const {
    DiagramTitle t;
    const QString path = modelPath_ ? modelPath_() : QString();
    if (!path.isEmpty()) t.modelName = QFileInfo(path).fileName().toStdString();
    t.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    t.unsaved = program_.modelModified();
    return t;
}

// The report's name where a reader lists documents: the model's and what
// it is, "portal.rix 計算書".
QString FigureWindow::reportName() const {
    const std::string model = title().modelName;
    return model.empty() ? QStringLiteral("計算書") : QString::fromStdString(model) + QStringLiteral(" 計算書");
}

namespace {

FigureSheet failedSheet() {
    FigureSheet sheet;
    sheet.note = "図を描けませんでした。";
    return sheet;
}

FigureSheet drawSafely(const FigureSheetInputs& inputs) {
    try {
        return drawFigureSheet(inputs);
    } catch (const Failure&) {
        return failedSheet();
    } catch (const std::bad_alloc&) {
        return failedSheet();
    }
}

}  // namespace

// The tables and the results are read here, on the window's thread; a large
// frame's sheet is drawn from that copy on a worker thread, unless wait.
void FigureWindow::redraw(bool wait) {
    redrawTimer_.stop();
    // The change is drawn once the drawing under way ends.
    if (drawing_) return;
    stale_ = false;
    FigureSheetInputs inputs;
    try {
        inputs = figureSheetInputs(program_, title());
    } catch (const Failure&) {
        return showSheet({failedSheet(), nullptr});
    } catch (const std::bad_alloc&) {
        return showSheet({failedSheet(), nullptr});
    }
    if (wait || inputs.nodes() < backgroundNodes) return showSheet({drawSafely(inputs), nullptr});

    auto drawing = std::make_shared<Drawing>();
    std::promise<Drawn> promise;
    drawing->drawn = promise.get_future();
    drawing->serial = ++drawings_;
    drawing_ = drawing;
    inBackground([promise = std::move(promise), inputs = std::move(inputs), gui = thread(),
                 window = QPointer<FigureWindow>(this), which = drawing->serial]() mutable {
        Drawn drawn{drawSafely(inputs), nullptr};
        if (!drawn.sheet.svg.empty()) {
            try {
                drawn.renderer = std::make_unique<QSvgRenderer>(QByteArray::fromStdString(drawn.sheet.svg));
                drawn.renderer->moveToThread(gui);
            } catch (const std::bad_alloc&) {
                drawn.renderer.reset();  // read when shown, as a smaller sheet is
            }
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [window, which] {
                if (window) window->finishDrawing(which);
            },
            Qt::QueuedConnection);
        promise.set_value(std::move(drawn));
    });
}

void FigureWindow::finishDrawing(int serial) {
    if (!drawing_ || drawing_->serial != serial) return;  // waited for already
    const std::shared_ptr<Drawing> done = std::move(drawing_);
    // Shown even when the tables changed meanwhile: it is nearer to them
    // than the picture shown, and the next follows.
    showSheet(done->drawn.get());
    if (stale_ && isVisible()) redrawTimer_.start();
}

void FigureWindow::showSheet(Drawn drawn) {
    sheet_ = std::move(drawn.sheet);
    if (drawn.renderer) {
        drawingView->setRead(std::move(drawn.renderer));
    } else {
        drawingView->setSvg(sheet_.svg);
    }
    aloneNote->setText(QString::fromStdString(sheet_.note));
    List1->clear();
    for (const std::string& line : sheet_.unread) List1->addItem(QString::fromStdString(line));
    saveButton->setEnabled(drawingView->hasDrawing());
    printButton->setEnabled(drawingView->hasDrawing());
    fitButton->setEnabled(drawingView->hasDrawing());
    layOut();
    ++redraws_;
    emit redrawn();
}

void FigureWindow::layOut() {
    const int gap = twips(kGap);
    const int w = width() - 2 * gap;
    int bottom = height() - gap;
    const bool listed = List1->count() > 0;
    List1->setVisible(listed);
    if (listed) {
        const int lines = std::min(List1->count(), kListLines);
        const int h = lines * List1->fontMetrics().height() + 2 * List1->frameWidth() + 4;
        bottom -= h;
        List1->setGeometry(gap, bottom, w, h);
        bottom -= gap / 2;
    }
    const bool noted = !aloneNote->text().isEmpty();
    aloneNote->setVisible(noted);
    if (noted) {
        const int h = aloneNote->sizeHint().height();
        bottom -= h;
        aloneNote->setGeometry(gap, bottom, w, h);
        bottom -= gap / 2;
    }
    const int top = twips(kDrawingTop);
    drawingView->setGeometry(gap, top, w, std::max(0, bottom - top));
}

void FigureWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

// The view's zoom keys work wherever the focus is in the window.
void FigureWindow::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
            case Qt::Key_Plus:
            case Qt::Key_Equal:
            case Qt::Key_Semicolon:
            case Qt::Key_Minus:
            case Qt::Key_0: QApplication::sendEvent(drawingView, event); return;
            default: break;
        }
    }
    QWidget::keyPressEvent(event);
}

void FigureWindow::showEvent(QShowEvent* event) {
    // Shown with the picture of the model as it stands, never an old one
    // (a large one follows once drawn).
    if (stale_) redraw();
    QWidget::showEvent(event);
}

// Put away as 戻る does; the picture follows the tables while hidden.
void FigureWindow::closeEvent(QCloseEvent* event) {
    hide();
    event->accept();
}

std::string FigureWindow::fileBytes(FigureFormat format) {
    redrawIfStale();
    if (!drawingView->hasDrawing()) throw Failure(FailureKind::File, "nothing is drawn");
    if (format == FigureFormat::Svg) return sheet_.svg;

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (format == FigureFormat::Png) {
        QSizeF size = drawingView->renderer().viewBoxF().size();
        const double scale = std::min(kA4LongPx / std::max(size.width(), size.height()),
                                      kA4ShortPx / std::min(size.width(), size.height()));
        size *= scale;
        QImage image(QSize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))),
                     QImage::Format_RGB32);
        if (image.isNull()) throw Failure(FailureKind::File, "no memory for the picture");
        image.fill(Qt::white);
        const int dotsPerMetre = static_cast<int>(std::lround(kReportDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            drawingView->renderer().render(&p, QRectF(QPointF(0, 0), size));
        }
        if (!image.save(&buffer, "PNG")) throw Failure(FailureKind::File, "the picture cannot be encoded");
    } else {
        QPdfWriter pdf(&buffer);
        setUpA4(pdf);
        pdf.setResolution(static_cast<int>(kReportDpi));
        pdf.setTitle(reportName());
        pdf.setCreator(QStringLiteral("planeframe"));
        if (!paintReport(pdf)) throw Failure(FailureKind::File, "the report cannot be painted");
    }
    return buffer.data().toStdString();
}

bool FigureWindow::paintReport(QPagedPaintDevice& device) {
    redrawIfStale();
    QPainter p;
    if (!p.begin(&device)) return false;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const CalculationReport report = calculationReport(program_, title());
    {
        PageFlow flow(p, device, 1);
        // The figure alone on the first page, as large as the paper takes.
        const QRectF page(0, 0, device.width(), device.height() - 8 * flow.mm());
        // Without results the page says why it shows the load panel alone.
        if (!sheet_.withResults && !sheet_.printedNote.empty()) {
            flow.line(QString::fromStdString(sheet_.printedNote), reportFont(10), 2 * flow.mm());
        }
        if (drawingView->hasDrawing()) {
            const QRectF viewBox = drawingView->renderer().viewBoxF();
            const QRectF target = fitted(viewBox.size(), page.adjusted(0, flow.y(), 0, 0));
            drawingView->renderer().render(&p, target);
            layTextUnder(p, sheet_.texts, viewBox, target);
        } else if (sheet_.printedNote.empty()) {
            flow.line(QString::fromStdString(sheet_.note), reportFont(10));
        }
    }
    device.newPage();
    {
        PageFlow flow(p, device, 2);
        for (std::size_t i = 0; i < report.titleBlock.size(); ++i) {
            flow.line(QString::fromStdString(report.titleBlock[i]), i == 0 ? reportFont(14, true) : reportFont(9),
                      i == 0 ? 2 * flow.mm() : 0);
        }
        for (const ReportTable& table : report.tables) paintTable(flow, table);
    }
    return p.end();
}

void FigureWindow::saveFigure() {
    CommandWindow owner(this);
    // What a cell editor still holds belongs in the picture and the report.
    program_.storeEdits();
    pf::saveFigure(program_.desktop, [this](const FigureFile& file) { return fileBytes(file.format); });
}

void FigureWindow::print() {
    CommandWindow owner(this);
    program_.storeEdits();
    redrawIfStale();
    if (!drawingView->hasDrawing()) return;
    QPrinter printer(QPrinter::HighResolution);
    // What the dialog offers first; the paper the user then chooses wins.
    setUpA4(printer);
    printer.setDocName(reportName());
    QPrintDialog dialog(&printer, this);
    if (!runPrintDialog(dialog)) return;
    if (!paintReport(printer)) program_.desktop.showMessage(kPrintFailed, Icon::None);
}

}  // namespace pf
