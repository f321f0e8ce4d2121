#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "program/figure_source.h"
#include "tables/signal.h"

class QLabel;
class QListWidget;
class QPagedPaintDevice;
class QPrintDialog;
class QPushButton;
class QScrollBar;
class QSvgRenderer;

namespace pf {

class CommonDialog;
class Program;

// The drawing on white, at first scaled to fit the widget with its
// proportions kept. Ctrl+wheel and Ctrl+plus/minus zoom it (about the
// pointer, or the centre for the keys) up to 64 times the fit, a drag with
// the left button, the wheel, the arrow keys and the scroll bars move it,
// and Ctrl+0 fits it again.
//
// The texts zoom with the drawing: they were placed on the sheet so that
// none overlaps another or a member, and a uniform scale keeps that true
// at every zoom, while a zoomed-in view makes the small figures of a
// crowded frame readable. Placing the labels again for each zoom would
// show more of them, but the sheet is the one the files, the print and
// the report hold: the view shows that sheet, never another.
//
// The picture at the current zoom is kept between paints: other windows
// passing over it cost a copy, not a new rendering. While the user zooms
// or drags, the kept picture is shown moved and scaled at once, and the
// drawing is rendered sharp again once the hand rests (a large frame's
// sheet takes far longer to render than a paint may).
//
// A large sheet (backgroundBytes and more) is also rendered sharp on a
// worker thread: the largest grid's takes a third of a second at any zoom,
// and the window would stall that long after every zoom or drag. The kept
// picture stands in, moved and scaled, meanwhile; one rendering runs at a
// time, and the view as it stands when it ends is rendered next.
class FigureView : public QWidget {
    Q_OBJECT

public:
    explicit FigureView(QWidget* parent);
    ~FigureView() override;

    static constexpr double kMaxZoom = 64;

    // Loads an SVG document; empty text shows white. The view fits again.
    void setSvg(const std::string& svg);
    // The same for a document already read on a worker thread; the
    // renderer belongs to the window's thread. It is rendered sharp on a
    // worker thread whatever its size.
    void setRead(std::unique_ptr<QSvgRenderer> read);
    // Whether there is a drawing, shown or still being read.
    bool hasDrawing() const;
    // Whether a large document is still being read (on a worker thread).
    bool reading() const { return reading_ != nullptr; }
    // The renderer of the document; one still being read, and a sharp
    // rendering under way, are waited for.
    QSvgRenderer& renderer();
    // Documents of this many bytes and more are read, and rendered sharp,
    // on a worker thread.
    static inline std::size_t backgroundBytes = std::size_t{4} << 20;
    // Where the whole drawing stands within the widget, at the current
    // zoom (parts of it may lie outside).
    QRectF drawingRect() const;
    // Times the fit: 1 shows the whole sheet.
    double zoom() const { return zoom_; }
    // A point of the sheet (in its own px) where it stands in the widget,
    // and back.
    QPointF toWidget(QPointF sheet) const;
    QPointF toSheet(QPointF widget) const;

    void zoomBy(double factor, QPointF about);
    void zoomIn();
    void zoomOut();
    void fitSheet();
    // Moves the drawing by so many px across the widget.
    void panBy(QPointF px);

    // Paints so far, for the tests and the benchmark to wait on.
    int paintCount() const { return paints_; }
    // Sharp renderings of the drawing so far.
    int renderCount() const { return renders_; }
    // Whether the picture shown is a moved or scaled copy awaiting its
    // sharp rendering.
    bool sharpening() const { return sharpen_.isActive(); }
    // Whether a sharp picture is being rendered on a worker thread.
    bool rendering() const { return rendering_; }
    // Whether the picture shown is the sharp one of the view as it stands:
    // nothing is being read, moved or rendered.
    bool settled() const;

signals:
    void viewChanged();
    // A document read on a worker thread is shown.
    void drawingRead();
    // A sharp picture rendered on a worker thread is kept.
    void rendered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Reading;
    bool shown() const { return valid_; }
    void startRender(const QRectF& target);
    void finishRender(int generation, const QImage& image, const QRectF& target);
    void waitRender() const;
    void finishReading(int generation);
    void showRead();
    double fitScale() const;
    double scale() const { return fitScale() * zoom_; }
    QRectF room() const;
    void clampCentre();
    void viewMoved();
    void syncBars();
    void barMoved();

    // Shared with a rendering on a worker thread, which may outlive a new
    // document given meanwhile.
    std::shared_ptr<QSvgRenderer> renderer_;
    // The document's, kept: asked of the renderer only while no worker
    // renders with it.
    QRectF viewBox_;
    bool valid_ = false;
    bool away_ = false;  // rendered sharp on a worker thread
    bool rendering_ = false;
    std::shared_future<void> rendered_;  // of the rendering last started
    QPixmap cache_;
    QRectF cachedRect_;  // drawingRect() when cache_ was rendered
    QTimer sharpen_;
    bool moving_ = false;  // the view changes under the user's hand
    double zoom_ = 1;
    QPointF centre_;  // the sheet's point at the widget's centre
    QPoint dragFrom_;
    bool dragging_ = false;
    QScrollBar* hBar_ = nullptr;
    QScrollBar* vBar_ = nullptr;
    bool syncing_ = false;
    int barX_ = 0, barY_ = 0;  // the bars' values as last set
    int paints_ = 0;
    int renders_ = 0;
    std::shared_ptr<Reading> reading_;
    int generation_ = 0;  // of the document last given
};

// 表示 > 図: the frame as a picture. While the user types, the load panel
// of the tables as they stand, redrawn after each stored cell, count or
// opened model, with the rows that do not read listed under it; after a
// run whose results belong to the model, the whole sheet of the batch
// runner. 図の保存 writes it as PDF (a calculation report), SVG or PNG;
// 印刷 prints the report on A4.
class FigureWindow : public QWidget {
    Q_OBJECT

public:
    // modelPath gives the path of the model shown, for the title block;
    // empty for a model never saved or opened.
    FigureWindow(Program& program, std::function<QString()> modelPath);
    ~FigureWindow() override;

    // Its size when it first opens, where the screen has room for it: the
    // whole sheet of a small frame reads at it.
    static QSize openingSize();

    QPushButton* backButton = nullptr;   // 戻る
    QPushButton* saveButton = nullptr;   // 図の保存
    QPushButton* printButton = nullptr;  // 印刷
    QPushButton* fitButton = nullptr;    // 全体表示
    FigureView* drawingView = nullptr;   // the drawing
    QLabel* aloneNote = nullptr;         // why the load panel stands alone
    QListWidget* List1 = nullptr;        // the cells that do not read
    CommonDialog* fileDialog = nullptr;

    // What is shown now. A redraw is due after every change of the model
    // or the results; it happens once the events in hand are done, and at
    // once when the window is shown or its drawing is saved or printed.
    // A frame of backgroundNodes nodes and more is drawn on a worker
    // thread (the largest grid's sheet takes a third of a second, its load
    // panel a tenth, and more for Qt to read it): the window shows the
    // picture it has meanwhile. One drawing runs at a time; changes made
    // while it runs are drawn once it ends, all in one. Nothing is drawn
    // while the window is put away. Save and print wait for the drawing.
    const FigureSheet& sheet() const { return sheet_; }
    bool redrawPending() const { return stale_ || drawing_ != nullptr; }
    static inline std::size_t backgroundNodes = 2000;
    int redrawCount() const { return redraws_; }

    // The file 図の保存 writes, in that format.
    std::string fileBytes(FigureFormat format);
    // Paints the calculation report on the device's pages as it is set up
    // (図の保存 and 印刷 offer A4 landscape): the figure on the first page,
    // then the title block and the tables. False when the device cannot be
    // painted on.
    bool paintReport(QPagedPaintDevice& device);

    // How 印刷 runs its dialog: exec() on the screen; tests answer it.
    std::function<bool(QPrintDialog&)> runPrintDialog;

signals:
    void redrawn();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Drawing;
    struct Drawn;
    void scheduleRedraw();
    void redraw(bool wait = false);
    void finishDrawing(int serial);
    void showSheet(Drawn drawn);
    void redrawIfStale();
    void layOut();
    void saveFigure();
    void print();
    DiagramTitle title() const;
    QString reportName() const;
    void showModelFile();

    Program& program_;
    std::function<QString()> modelPath_;
    FigureSheet sheet_;
    QTimer redrawTimer_;
    bool stale_ = true;
    std::shared_ptr<Drawing> drawing_;  // under way on a worker thread
    int drawings_ = 0;
    int redraws_ = 0;
    Signal<>::Token modelToken_ = 0;
    Signal<>::Token resultsToken_ = 0;
    Signal<>::Token fileToken_ = 0;
};

}  // namespace pf
