#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "report/label_placer.h"
#include "support/worked_examples.h"
#include "ui/figure_window.h"
#include "ui_fixture.h"

namespace pf::test {
namespace {

const std::string kWriteFailed = "ファイルの書き込みに失敗しました。";

class FigureWindowTest : public UiTest {
protected:
    FigureWindow& showFigure() {
        main->figureAction->trigger();
        QApplication::processEvents();
        return *main->main_fig();
    }

    void typePortal() {
        const WorkedExample& portal = workedExamples()[5];
        ASSERT_EQ(portal.name, "PortalFrame");
        typeModel(tables(), portal);
    }

    // The events in hand handled, as after a key press: the redraw that
    // a stored cell asked for has happened. A loaded machine may take a
    // moment longer to fire the timer that brings it.
    void settle() {
        QApplication::processEvents();
        const FigureWindow* figure = main->main_fig();
        for (int waited = 0; figure && figure->isVisible() && figure->redrawPending() && waited < 2000; waited += 5) {
            QTest::qWait(5);
        }
    }

    static QString items(const QListWidget& list) {
        QStringList lines;
        for (int i = 0; i < list.count(); ++i) lines << list.item(i)->text();
        return lines.join(QLatin1Char('\n'));
    }

    // The text of a PDF as a reader extracts it.
    static QString pdfText(const QString& path, int onlyPage = 0) {
        QStringList args{QStringLiteral("-layout")};
        if (onlyPage > 0)
            args << QStringLiteral("-f") << QString::number(onlyPage) << QStringLiteral("-l")
                 << QString::number(onlyPage);
        QProcess p;
        p.start(QStringLiteral("pdftotext"), args << path << QStringLiteral("-"));
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            ADD_FAILURE() << "pdftotext failed on " << path.toStdString();
            return {};
        }
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // The document title a reader lists the PDF by.
    static QString pdfTitle(const QString& path) {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {path});
        p.waitForFinished(30000);
        const auto m = QRegularExpression(QStringLiteral(R"(Title:\s+([^\n]*))"))
                           .match(QString::fromUtf8(p.readAllStandardOutput()));
        return m.hasMatch() ? m.captured(1).trimmed() : QString();
    }
    static int pageCount(const QString& path) {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {path});
        p.waitForFinished(30000);
        const auto m =
            QRegularExpression(QStringLiteral(R"(Pages:\s+(\d+))")).match(QString::fromUtf8(p.readAllStandardOutput()));
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }

    // Whether every page is A4 lying on its long side, as pdfinfo reports
    // the pages ("Page    1 size: 842 x 595 pts (A4)").
    static bool a4Landscape(const QString& path) {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"),
                {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("99"), path});
        p.waitForFinished(30000);
        const QString info = QString::fromUtf8(p.readAllStandardOutput());
        const QRegularExpression size(QStringLiteral(R"(size:\s+([\d.]+) x ([\d.]+) pts \(A4\))"));
        int pages = 0;
        for (auto m = size.globalMatch(info); m.hasNext(); ++pages) {
            const auto match = m.next();
            if (match.captured(1).toDouble() <= match.captured(2).toDouble()) return false;
        }
        if (pages == 0) ADD_FAILURE() << info.toStdString();
        return pages > 0;
    }

    QTemporaryDir dir;
};

TEST_F(FigureWindowTest, MenuEntryShowsOneModelessResizableWindowThatBackAndCloseOnlyHide) {
    const QList<QAction*> entries = main->viewMenu->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0], main->resultsAction);
    EXPECT_EQ(entries[1], main->figureAction);
    EXPECT_EQ(main->figureAction->text(), "図");
    EXPECT_EQ(main->main_fig(), nullptr);  // created when first chosen

    FigureWindow& figure = showFigure();
    EXPECT_TRUE(figure.isVisible());
    EXPECT_TRUE(figure.windowTitle().contains(QStringLiteral("図")));
    EXPECT_FALSE(figure.isModal());
    EXPECT_LT(figure.minimumSize().width(), figure.maximumSize().width());
    EXPECT_EQ(figure.backButton->text(), "戻る");
    EXPECT_EQ(figure.saveButton->text(), "図の保存");
    EXPECT_EQ(figure.printButton->text(), "印刷");

    figure.backButton->click();
    EXPECT_FALSE(figure.isVisible());
    EXPECT_EQ(&showFigure(), &figure);
    EXPECT_TRUE(figure.isVisible());
    EXPECT_TRUE(figure.close());
    EXPECT_FALSE(figure.isVisible());
    EXPECT_EQ(&showFigure(), &figure);
    EXPECT_TRUE(figure.isVisible());

    // Chosen again while behind another window: brought to the front.
    NodeInputWindow& nodes = showNodes();
    activate(&nodes);
    main->figureAction->trigger();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&figure));
}

// The drawing keeps its proportions and fills the room the window gives it,
// whatever shape the user makes the window.
TEST_F(FigureWindowTest, DrawingFitsTheWindow) {
    typePortal();
    FigureWindow& figure = showFigure();
    ASSERT_TRUE(figure.drawingView->hasDrawing());
    const QSizeF sheet = figure.drawingView->renderer().viewBoxF().size();
    for (const QSize size : {QSize(1400, 500), QSize(500, 900), QSize(900, 700)}) {
        figure.resize(size);
        settle();
        const QRectF room = QRectF(figure.drawingView->rect());
        const QRectF drawn = figure.drawingView->drawingRect();
        EXPECT_TRUE(room.contains(drawn)) << size.width() << "x" << size.height();
        // Filled along one side, to the margin.
        EXPECT_GT(std::max(drawn.width() / room.width(), drawn.height() / room.height()), 0.98);
        EXPECT_NEAR(drawn.width() / drawn.height(), sheet.width() / sheet.height(), 0.01);
        EXPECT_GT(figure.drawingView->geometry().bottom(), figure.backButton->geometry().bottom());
        EXPECT_LE(figure.drawingView->geometry().bottom(), figure.height());
    }
}

// A stored cell is drawn after the key that stored it has been handled,
// never inside it; a window put away draws nothing until shown again.
TEST_F(FigureWindowTest, StoredCellRedrawsAfterTheEventInHand) {
    typePortal();
    FigureWindow& figure = showFigure();
    const std::string before = figure.sheet().svg;
    ASSERT_FALSE(before.empty());
    const int redraws = figure.redrawCount();

    // The sway load of node 2, 20 kN, becomes 35 kN through the cell editor.
    NodeInputWindow& nodes = showNodes();
    clickCell(*nodes.gridView, 2, 6);
    nodes.cellEditor->selectAll();
    QTest::keyClicks(nodes.cellEditor, QStringLiteral("35"));
    QTest::keyClick(nodes.cellEditor, Qt::Key_Return, {}, -1);
    EXPECT_EQ(tables().nodeGrid.cell(2, 6), "35");
    settle();
    EXPECT_EQ(figure.redrawCount(), redraws + 1);
    EXPECT_FALSE(figure.redrawPending());
    EXPECT_NE(figure.sheet().svg, before);
    EXPECT_NE(figure.sheet().svg.find("35.00"), std::string::npos);
    EXPECT_EQ(figure.sheet().svg.find("20.00"), std::string::npos);

    // A command that stores many cells asks for one redraw.
    setCell(tables().nodeGrid, 3, 1, "5");
    setCell(tables().nodeGrid, 3, 2, "3.5");
    tables().memberCountText.setText("2");
    EXPECT_TRUE(figure.redrawPending());
    EXPECT_EQ(figure.redrawCount(), redraws + 1);
    settle();
    EXPECT_EQ(figure.redrawCount(), redraws + 2);
    EXPECT_EQ(figure.sheet().svg.find("data-member=\"3\""), std::string::npos);  // member 3 beyond the count

    figure.backButton->click();
    setCell(tables().nodeGrid, 2, 6, "40");
    settle();
    EXPECT_EQ(figure.redrawCount(), redraws + 2);
    showFigure();
    EXPECT_EQ(figure.redrawCount(), redraws + 3);
    EXPECT_NE(figure.sheet().svg.find("40.00"), std::string::npos);
}

// A large frame is drawn on a worker thread: the changes typed while a
// drawing runs are drawn once it ends, the last one shown; save waits for
// the drawing of the tables as they stand; a window put away draws nothing.
TEST_F(FigureWindowTest, LargeFrameIsDrawnAwayAndTheLastEditWins) {
    const std::size_t was = FigureWindow::backgroundNodes;
    FigureWindow::backgroundNodes = 0;  // every frame counts as large
    typePortal();
    FigureWindow& figure = showFigure();
    settle();
    ASSERT_NE(figure.sheet().svg.find("20.00"), std::string::npos);

    for (const char* load : {"25", "30", "35"}) {
        setCell(tables().nodeGrid, 2, 6, load);
        QApplication::processEvents();
    }
    settle();
    EXPECT_FALSE(figure.redrawPending());
    EXPECT_NE(figure.sheet().svg.find("35.00"), std::string::npos);
    EXPECT_EQ(figure.sheet().svg.find("30.00"), std::string::npos);
    EXPECT_TRUE(figure.drawingView->hasDrawing());

    // Saved at once after a change: the file holds it.
    setCell(tables().nodeGrid, 2, 6, "40");
    QApplication::processEvents();
    const std::string svg = figure.fileBytes(FigureFormat::Svg);
    EXPECT_NE(svg.find("40.00"), std::string::npos);
    EXPECT_FALSE(figure.redrawPending());

    figure.backButton->click();
    const int redraws = figure.redrawCount();
    setCell(tables().nodeGrid, 2, 6, "45");
    settle();
    QTest::qWait(50);
    EXPECT_EQ(figure.redrawCount(), redraws);
    showFigure();
    settle();
    EXPECT_NE(figure.sheet().svg.find("45.00"), std::string::npos);
    FigureWindow::backgroundNodes = was;
}

TEST_F(FigureWindowTest, CellsThatDoNotReadAreListedUnderTheDrawing) {
    typePortal();
    FigureWindow& figure = showFigure();
    EXPECT_FALSE(figure.List1->isVisible());

    setCell(tables().nodeGrid, 2, 2, "3..0");
    setCell(tables().memberGrid, 3, 5, "2e");
    settle();
    ASSERT_TRUE(figure.List1->isVisible());
    EXPECT_EQ(items(*figure.List1), QStringLiteral("節点 2 の Y (m)「3..0」が読めません\n"
                                                   "部材 3 の E(kN/cm2)「2e」が読めません"));
    // Node 2 is left out with members 1 and 2 that end at it; member 3 too.
    EXPECT_EQ(figure.sheet().svg.find("data-node=\"2\""), std::string::npos);
    EXPECT_EQ(figure.sheet().svg.find("data-member=\""), std::string::npos);
    EXPECT_GT(figure.List1->geometry().top(), figure.drawingView->geometry().bottom());

    setCell(tables().nodeGrid, 2, 2, "3");
    setCell(tables().memberGrid, 3, 5, "20000");
    settle();
    EXPECT_EQ(figure.List1->count(), 0);
    EXPECT_FALSE(figure.List1->isVisible());
}

// All panels while the results belong to the model; the load panel and a
// note saying why as soon as they do not.
TEST_F(FigureWindowTest, ResultPanelsOnlyWhileTheResultsBelongToTheModel) {
    typePortal();
    FigureWindow& figure = showFigure();
    auto panels = [&] { return figure.sheet().svg.find("M図") != std::string::npos; };
    EXPECT_FALSE(panels());
    EXPECT_TRUE(figure.aloneNote->isVisible());
    EXPECT_TRUE(figure.aloneNote->text().contains(QStringLiteral("計算前")));

    main->runAction->trigger();
    ASSERT_EQ(desktop.messageTexts(), std::vector<std::string>{kRunDone});
    settle();
    EXPECT_TRUE(figure.sheet().withResults);
    EXPECT_TRUE(panels());
    EXPECT_NE(figure.sheet().svg.find("17.78"), std::string::npos);  // the moment at the foot of member 1
    EXPECT_FALSE(figure.aloneNote->isVisible());

    setCell(tables().nodeGrid, 2, 6, "25");
    settle();
    EXPECT_FALSE(panels());
    EXPECT_TRUE(figure.aloneNote->text().contains(QStringLiteral("入力が変わりました")));

    main->runAction->trigger();
    settle();
    EXPECT_TRUE(panels());

    // A run that fails (a support code the run cannot read): the earlier
    // results no longer describe the model shown.
    setCell(tables().nodeGrid, 1, 3, "x");
    main->runAction->trigger();
    settle();
    EXPECT_FALSE(panels());
    EXPECT_TRUE(figure.aloneNote->text().contains(QStringLiteral("失敗")));
}

TEST_F(FigureWindowTest, OpeningAModelRedrawsIt) {
    FigureWindow& figure = showFigure();
    EXPECT_FALSE(figure.drawingView->hasDrawing());
    EXPECT_FALSE(figure.saveButton->isEnabled());
    const QString path = dir.filePath(QStringLiteral("row.rix"));
    desktop.dialogAnswers.push_back(writeModel(path, 5, 4));
    main->openAction->trigger();
    settle();
    ASSERT_TRUE(figure.drawingView->hasDrawing());
    EXPECT_TRUE(figure.saveButton->isEnabled());
    EXPECT_NE(figure.sheet().svg.find("data-member=\"4\""), std::string::npos);
    EXPECT_EQ(figure.List1->count(), 0);
}

// The title block names the model file the tables came from, and follows
// a save under another name.
TEST_F(FigureWindowTest, TheTitleBlockNamesTheModelFile) {
    FigureWindow& figure = showFigure();
    desktop.dialogAnswers.push_back(writeModel(dir.filePath(QStringLiteral("row.rix")), 5, 4));
    main->openAction->trigger();
    settle();
    EXPECT_NE(figure.sheet().svg.find("モデル row.rix"), std::string::npos);
    desktop.dialogAnswers.push_back(dir.filePath(QStringLiteral("renamed.rix")).toStdString());
    main->saveAsAction->trigger();
    settle();
    EXPECT_NE(figure.sheet().svg.find("モデル renamed.rix"), std::string::npos);
}

// 図の保存 by the extension of the chosen name: PDF the default, a
// calculation report whose text a reader can search; SVG the drawing as
// the batch runner writes it; PNG at 300 dpi on A4.
TEST_F(FigureWindowTest, SavesAReportPdfAnSvgAndAPng) {
    typePortal();
    main->runAction->trigger();
    FigureWindow& figure = showFigure();
    ASSERT_TRUE(figure.sheet().withResults);

    desktop.dialogAnswers = {dir.filePath(QStringLiteral("portal")).toStdString(),
                             dir.filePath(QStringLiteral("portal.SVG")).toStdString(),
                             dir.filePath(QStringLiteral("portal.png")).toStdString()};
    for (int i = 0; i < 3; ++i) figure.saveButton->click();
    ASSERT_EQ(desktop.dialogs.size(), 3u);
    EXPECT_EQ(desktop.dialogs[0].owner, DialogOwner::figure);
    EXPECT_EQ(desktop.dialogs[0].spec.kind, DialogKind::Save);
    EXPECT_EQ(desktop.dialogs[0].spec.defaultExt, "pdf");
    EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{kRunDone});

    const QString pdf = dir.filePath(QStringLiteral("portal.pdf"));
    const QString text = pdfText(pdf);
    for (const char* expected : {"M図", "Q図", "N図", "変形図", "荷重図",
                                 // the tables as typed, with their units
                                 "節点 (入力)", "X (m)", "部材 (入力)", "E(kN/cm2)", "20000",
                                 // the results as the tables show them
                                 "節点変位", "3.49", "-0.01", "部材端力", "M(kN・m)", "17.78", "-12.24",
                                 // the reactions, with their sums
                                 "支点反力", "反力 M (kN・m)", "-10.02", "17.70", "合計", "-20.00", "35.48"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    }
    // The figure's page alone holds every figure the drawing set, where a
    // reader searching the page finds it.
    const QString figurePage = pdfText(pdf, 1);
    int figures = 0;
    for (const DrawnText& t : figure.sheet().texts) {
        if (t.content.find_first_not_of("-0123456789.") != std::string::npos) continue;
        EXPECT_TRUE(figurePage.contains(QString::fromStdString(t.content))) << t.content;
        ++figures;
    }
    EXPECT_GT(figures, 20);
    EXPECT_TRUE(a4Landscape(pdf));
    // Never saved: the report is a 計算書 of no file, and says its input
    // is not saved; the member forces name their ends and their signs.
    EXPECT_EQ(pdfTitle(pdf), QStringLiteral("計算書"));
    for (const char* expected : {"入力は保存されていません", "I端 N(kN)", "J端 M(kN・m)", "θ (10⁻³ rad)",
                                 "N が正なら I端では圧縮、J端では引張"}) {
        EXPECT_TRUE(
            text.simplified().remove(QLatin1Char(' ')).contains(QString::fromUtf8(expected).remove(QLatin1Char(' '))))
            << expected;
    }

    QFile svg(dir.filePath(QStringLiteral("portal.SVG")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray svgBytes = svg.readAll();
    EXPECT_EQ(svgBytes.toStdString(), figure.sheet().svg);
    QXmlStreamReader xml(svgBytes);
    while (!xml.atEnd()) xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();

    QImage png;
    ASSERT_TRUE(png.load(dir.filePath(QStringLiteral("portal.png")), "PNG"));
    EXPECT_EQ(std::max(png.width(), png.height()) >= 3500 || std::min(png.width(), png.height()) >= 2475, true);
    EXPECT_LE(std::max(png.width(), png.height()), 3509);
    EXPECT_NEAR(png.dotsPerMeterX() * 0.0254, 300, 0.5);
}

// Without results the report holds the typed tables and says why the
// result tables are missing; a cancel writes nothing and says nothing; a
// folder that cannot be written is reported and nothing is left behind.
TEST_F(FigureWindowTest, SaveWithoutResultsCancelAndFailure) {
    typePortal();
    FigureWindow& figure = showFigure();

    desktop.dialogAnswers = {std::nullopt};
    figure.saveButton->click();
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    desktop.dialogAnswers = {dir.filePath(QStringLiteral("missing/portal.pdf")).toStdString()};
    figure.saveButton->click();
    EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{kWriteFailed});

    desktop.dialogAnswers = {dir.filePath(QStringLiteral("typed.pdf")).toStdString()};
    figure.saveButton->click();
    const QString text = pdfText(dir.filePath(QStringLiteral("typed.pdf")));
    const QString figurePage = pdfText(dir.filePath(QStringLiteral("typed.pdf")), 1);
    EXPECT_TRUE(figurePage.contains(QStringLiteral("荷重図")));
    EXPECT_FALSE(figurePage.contains(QStringLiteral("M図")));
    EXPECT_TRUE(text.contains(QStringLiteral("部材 (入力)")));
    EXPECT_TRUE(text.contains(QStringLiteral("計算前")));
    EXPECT_FALSE(text.contains(QStringLiteral("節点変位")));
    // The page says why it has no results; it asks the reader for nothing.
    EXPECT_TRUE(figurePage.contains(QStringLiteral("計算結果はありません")));
    EXPECT_FALSE(text.contains(QStringLiteral("実行")));

    // Saved and edited after the run: named for its file, and the pages say
    // what they leave out and why.
    desktop.dialogAnswers = {dir.filePath(QStringLiteral("portal.rix")).toStdString()};
    main->saveAction->trigger();
    main->runAction->trigger();
    setCell(tables().nodeGrid, 2, 6, "25");
    desktop.dialogAnswers = {dir.filePath(QStringLiteral("stale.pdf")).toStdString()};
    figure.saveButton->click();
    const QString stale = dir.filePath(QStringLiteral("stale.pdf"));
    EXPECT_EQ(pdfTitle(stale), QStringLiteral("portal.rix 計算書"));
    EXPECT_EQ(figure.windowTitle(), QStringLiteral("図 — portal.rix"));
    const QString staleText = pdfText(stale);
    EXPECT_TRUE(staleText.contains(QStringLiteral("計算後に入力が変更されたため、計算結果は載せていません。")));
    EXPECT_TRUE(staleText.contains(QStringLiteral("入力は保存されていません")));
    EXPECT_FALSE(staleText.contains(QStringLiteral("実行")));
}

// Tables longer than a page go on over the next pages, their headings
// repeated on each, every page numbered; no row is lost.
TEST_F(FigureWindowTest, LongTablesGoOnOverNumberedPages) {
    desktop.dialogAnswers = {writeModel(dir.filePath(QStringLiteral("row.rix")), 60, 59),
                             dir.filePath(QStringLiteral("row.pdf")).toStdString()};
    main->openAction->trigger();
    // The nodes come fixed: a cantilever of 59 members once all but the
    // first are set free.
    for (int k = 2; k <= 60; ++k) {
        for (int c = 3; c <= 5; ++c) setCell(tables().nodeGrid, k, c, "0");
    }
    main->runAction->trigger();
    ASSERT_EQ(desktop.messages.size(), 1u);
    ASSERT_EQ(desktop.messages[0].text.rfind("計算時間", 0), 0u) << desktop.messages[0].text;
    FigureWindow& figure = showFigure();
    ASSERT_TRUE(figure.sheet().withResults);
    figure.saveButton->click();

    const QString path = dir.filePath(QStringLiteral("row.pdf"));
    const int pages = pageCount(path);
    ASSERT_GE(pages, 5);
    int headings = 0;
    for (int page = 2; page <= pages; ++page) {
        const QString text = pdfText(path, page);
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral(R"(-\s*%1\s*-)").arg(page)))) << page;
        headings += text.count(QStringLiteral("荷重 M"));
    }
    EXPECT_GE(headings, 2);  // the node table went on over a second page
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("node 60")));
    EXPECT_TRUE(text.contains(QStringLiteral("member 59")));
}

// 印刷 paints the same report on an A4 printer: here one that writes PDF.
TEST_F(FigureWindowTest, PrintsTheReportOnA4) {
    typePortal();
    main->runAction->trigger();
    FigureWindow& figure = showFigure();
    const QString out = dir.filePath(QStringLiteral("printed.pdf"));
    QPageSize::PageSizeId paper = QPageSize::Letter;
    figure.runPrintDialog = [&](QPrintDialog& dialog) {
        QPrinter* printer = dialog.printer();
        paper = printer->pageLayout().pageSize().id();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(out);
        return true;
    };
    figure.printButton->click();
    EXPECT_EQ(paper, QPageSize::A4);
    const QString text = pdfText(out);
    EXPECT_TRUE(text.contains(QStringLiteral("M図")));
    EXPECT_TRUE(text.contains(QStringLiteral("17.78")));
    EXPECT_TRUE(a4Landscape(out));

    // The paper chosen in the dialog wins over the A4 it offered.
    figure.runPrintDialog = [&](QPrintDialog& dialog) {
        dialog.printer()->setPageSize(QPageSize(QPageSize::A3));
        dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer()->setOutputFileName(out);
        return true;
    };
    figure.printButton->click();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {out});
    info.waitForFinished(30000);
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("(A3)")));

    // Cancelled: nothing printed.
    QFile::remove(out);
    figure.runPrintDialog = [](QPrintDialog&) { return false; };
    figure.printButton->click();
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{kRunDone});
}


// --- Zoom and pan ------------------------------------------------------------

class FigureZoomTest : public FigureWindowTest {
protected:
    // The largest model of the benchmarks (100 nodes), opened and run: the
    // whole sheet, in a window of a laptop's size.
    FigureView& sheetOfLargest() {
        desktop.dialogAnswers.push_back(std::string(PLANEFRAME_SOURCE_DIR) + "/bench/models/largest.rix");
        main->openAction->trigger();
        main->runAction->trigger();
        FigureWindow& figure = showFigure();
        figure.resize(1000, 700);
        settle();
        EXPECT_TRUE(figure.sheet().withResults);
        return *figure.drawingView;
    }

    static void wheel(FigureView& view, QPointF at, int notches, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(at, view.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &event);
    }

    // The rectangle r scaled by f about p.
    static QRectF scaledAbout(const QRectF& r, double f, QPointF p) {
        return QRectF(p + (r.topLeft() - p) * f, r.size() * f);
    }

    static void expectRect(const QRectF& got, const QRectF& want) {
        EXPECT_NEAR(got.left(), want.left(), 0.01);
        EXPECT_NEAR(got.top(), want.top(), 0.01);
        EXPECT_NEAR(got.width(), want.width(), 0.01);
        EXPECT_NEAR(got.height(), want.height(), 0.01);
    }
};

// Ctrl+wheel about the pointer keeps the sheet's point under it (two
// notches double the size, as far as the sheet reaches past the view on
// every side); Ctrl+plus and minus about the centre; the limits are the
// fit and 64 times it; 全体表示 and Ctrl+0 fit again from anywhere.
TEST_F(FigureZoomTest, ZoomsAboutThePointerAndFitsAgain) {
    FigureView& view = sheetOfLargest();
    FigureWindow& figure = *main->main_fig();
    const QRectF fit = view.drawingRect();
    ASSERT_FALSE(fit.isEmpty());
    const QPointF pointer = fit.topLeft() + QPointF(0.4 * fit.width(), 0.55 * fit.height());

    wheel(view, pointer, 2, Qt::ControlModifier);
    expectRect(view.drawingRect(), scaledAbout(fit, 2, pointer));
    wheel(view, pointer, 4, Qt::ControlModifier);
    expectRect(view.drawingRect(), scaledAbout(fit, 8, pointer));
    wheel(view, pointer, -4, Qt::ControlModifier);
    expectRect(view.drawingRect(), scaledAbout(fit, 2, pointer));
    wheel(view, pointer, -2, Qt::ControlModifier);
    expectRect(view.drawingRect(), fit);

    const QPointF centre = QRectF(view.rect()).center();
    QTest::keyClick(&view, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Plus, Qt::ControlModifier);
    expectRect(view.drawingRect(), scaledAbout(fit, 2, centre));
    QTest::keyClick(&view, Qt::Key_Minus, Qt::ControlModifier);
    expectRect(view.drawingRect(), scaledAbout(fit, std::sqrt(2.0), centre));

    // No further than 64 times, no smaller than the fit.
    wheel(view, centre, 40, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view.zoom(), FigureView::kMaxZoom);
    wheel(view, centre, -60, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view.zoom(), 1);
    expectRect(view.drawingRect(), fit);

    wheel(view, pointer, 6, Qt::ControlModifier);
    figure.fitButton->click();
    expectRect(view.drawingRect(), fit);
    // Ctrl+0 with the focus on a button, as after a click on one.
    wheel(view, pointer, 6, Qt::ControlModifier);
    QTest::keyClick(figure.saveButton, Qt::Key_0, Qt::ControlModifier);
    expectRect(view.drawingRect(), fit);
    EXPECT_EQ(view.focusPolicy(), Qt::StrongFocus);
}

// A drag with the left button, the wheel, the arrow keys and the scroll
// bars move the drawing by as much as the hand did; never past the
// sheet's edges, and not at all while the whole sheet is shown.
TEST_F(FigureZoomTest, DragWheelKeysAndBarsPan) {
    FigureView& view = sheetOfLargest();
    const QRectF fit = view.drawingRect();
    QTest::mouseMove(&view, QPoint(500, 300));
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(500, 300));
    QTest::mouseMove(&view, QPoint(400, 250));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(400, 250));
    expectRect(view.drawingRect(), fit);  // the whole sheet stays put

    const QPointF centre = QRectF(view.rect()).center();
    wheel(view, centre, 4, Qt::ControlModifier);  // 4 times
    const QRectF zoomed = view.drawingRect();
    auto moved = [&](QPointF by) { expectRect(view.drawingRect(), zoomed.translated(by)); };

    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(500, 300));
    QTest::mouseMove(&view, QPoint(450, 280));
    QTest::mouseMove(&view, QPoint(380, 240));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(380, 240));
    moved({-120, -60});
    wheel(view, centre, -1, Qt::NoModifier);  // a notch down: the drawing goes up
    moved({-120, -108});
    wheel(view, centre, 1, Qt::ShiftModifier);  // sideways
    moved({-72, -108});
    QTest::keyClick(&view, Qt::Key_Right);
    moved({-120, -108});
    QTest::keyClick(&view, Qt::Key_Up);
    moved({-120, -60});

    auto* across = view.findChild<QScrollBar*>(QStringLiteral("HScroll1"));
    auto* down = view.findChild<QScrollBar*>(QStringLiteral("VScroll1"));
    ASSERT_TRUE(across && down);
    EXPECT_TRUE(across->isVisible() && down->isVisible());
    across->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    moved({-168, -60});
    down->triggerAction(QAbstractSlider::SliderSingleStepSub);
    moved({-168, -12});
    // The bar follows a drag: at its end after one past the sheet's end.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(500, 300));
    QTest::mouseMove(&view, QPoint(500 - 20000, 300));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(500 - 20000, 300));
    EXPECT_EQ(across->value(), across->maximum());
    EXPECT_NEAR(view.drawingRect().right(), view.width() - 4, 0.01);

    view.fitSheet();
    EXPECT_FALSE(across->isVisible());
}

// The picture follows the hand at once from the kept one, rendered sharp
// once the hand rests; a repaint of an unchanged view renders nothing.
// Every text of the sheet, boxed as it stands on the screen at a zoom, is
// clear of every other: the view scales the sheet, whose texts the placer
// kept apart, and so never sets one over another.
TEST_F(FigureZoomTest, ShowsTheKeptPictureMovedAndNoTwoTextsOverlapAtAnyZoom) {
    FigureView& view = sheetOfLargest();
    auto rest = [&] {
        for (int waited = 0; view.sharpening() && waited < 3000; waited += 10) QTest::qWait(10);
        view.repaint();
    };
    view.repaint();
    const int first = view.renderCount();
    view.repaint();
    EXPECT_EQ(view.renderCount(), first);
    const QImage whole = view.grab().toImage();

    const std::vector<DrawnText>& texts = main->main_fig()->sheet().texts;
    ASSERT_GT(texts.size(), 100u);
    for (const int notches : {0, 3, 8, 12}) {
        view.fitSheet();
        rest();
        if (notches > 0) {
            const int renders = view.renderCount();
            wheel(view, QRectF(view.rect()).center() + QPointF(-150, 80), notches, Qt::ControlModifier);
            view.repaint();
            EXPECT_EQ(view.renderCount(), renders) << "rendered before the hand rested";
            EXPECT_TRUE(view.sharpening());
            rest();
            EXPECT_EQ(view.renderCount(), renders + 1);
            EXPECT_NE(view.grab().toImage(), whole);
        }
        const double scale = view.drawingRect().width() / view.renderer().viewBoxF().width();
        std::vector<Box> shown;
        for (const DrawnText& t : texts) {
            const QPointF at = view.toWidget(QPointF(t.centre.x, t.centre.y));
            Box b = textBox({at.x(), at.y()}, t.content, t.size * scale);
            if (t.anchor == TextAnchor::End) {  // ends at its point
                const double w = b.x1 - b.x0;
                b.x0 -= w / 2;
                b.x1 -= w / 2;
            }
            if (b.x1 < 0 || b.y1 < 0 || b.x0 > view.width() || b.y0 > view.height()) continue;
            for (const Box& o : shown) {
                ASSERT_FALSE(o.overlaps(b)) << notches << " notches: " << t.content;
            }
            shown.push_back(b);
        }
        EXPECT_GT(shown.size(), 0u);  // some were looked at
    }
}

// A large document is read on a worker thread: the window answers (it
// paints, says it is reading) while it is read, and then shows the sheet
// fitted. 図の保存 in the meantime waits for it rather than failing, and a
// newer sheet given while one is read is the one shown.
TEST_F(FigureZoomTest, LargeSheetIsReadWhileTheWindowPaints) {
    const std::size_t was = FigureView::backgroundBytes;
    FigureView::backgroundBytes = 0;  // every sheet counts as large
    FigureView& view = sheetOfLargest();
    FigureWindow& figure = *main->main_fig();
    for (int waited = 0; view.reading() && waited < 5000; waited += 10) QTest::qWait(10);
    ASSERT_FALSE(view.reading());
    const QRectF fit = view.drawingRect();
    const QSizeF sheet = view.renderer().viewBoxF().size();
    EXPECT_NEAR(fit.width() / fit.height(), sheet.width() / sheet.height(), 0.01);

    // The same sheet again: read on a worker, painted meanwhile.
    view.setSvg(figure.sheet().svg);
    EXPECT_TRUE(view.reading());
    EXPECT_TRUE(view.hasDrawing());
    const int paints = view.paintCount();
    view.repaint();
    EXPECT_EQ(view.paintCount(), paints + 1);
    QSignalSpy read(&view, &FigureView::drawingRead);
    ASSERT_TRUE(read.wait(5000));
    view.repaint();
    EXPECT_FALSE(view.reading());
    EXPECT_EQ(view.drawingRect(), fit);

    // A save while reading waits for the document.
    view.setSvg(figure.sheet().svg);
    const std::string png = figure.fileBytes(FigureFormat::Png);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_FALSE(view.reading());

    // Two sheets one after the other: the later one is shown.
    view.setSvg(figure.sheet().svg);
    const std::string small =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100"><rect width="200" height="100"/></svg>)";
    view.setSvg(small);
    QTest::qWait(200);
    for (int waited = 0; view.reading() && waited < 5000; waited += 10) QTest::qWait(10);
    EXPECT_EQ(view.renderer().viewBoxF().size(), QSizeF(200, 100));
    FigureView::backgroundBytes = was;
}

// A large sheet is rendered sharp on a worker thread: the paint that asks
// for it returns with the kept picture in place, and the sharp one follows.
// A zoom made while one is rendered is rendered next, so the picture kept
// in the end is that of the view as it stands, as sharp as one rendered on
// the window's thread.
TEST_F(FigureZoomTest, LargeSheetIsRenderedSharpWhileTheWindowPaints) {
    const std::size_t was = FigureView::backgroundBytes;
    FigureView::backgroundBytes = 0;  // every sheet counts as large
    FigureView& view = sheetOfLargest();
    auto settled = [&] {
        for (int waited = 0; !view.settled() && waited < 5000; waited += 10) QTest::qWait(10);
        return view.settled();
    };
    ASSERT_TRUE(settled());
    const QImage fitted = view.grab().toImage();

    // A new size asks for a sharp picture: the paint does not wait for it.
    const int renders = view.renderCount();
    view.resize(view.width() - 40, view.height() - 30);
    view.repaint();
    EXPECT_TRUE(view.rendering());
    EXPECT_EQ(view.renderCount(), renders);
    EXPECT_FALSE(view.settled());
    // While it is rendered, the view zooms: the picture follows the hand.
    wheel(view, QRectF(view.rect()).center() + QPointF(-150, 80), 6, Qt::ControlModifier);
    ASSERT_TRUE(settled());
    EXPECT_GE(view.renderCount(), renders + 2);  // the new size's, then the zoom's

    const QImage shown = view.grab().toImage();
    QImage sharp(view.size(), QImage::Format_ARGB32_Premultiplied);
    sharp.fill(Qt::white);
    {
        QPainter p(&sharp);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setClipRect(view.rect());
        view.renderer().render(&p, view.drawingRect());
    }
    // The scroll bars stand over the picture's right and bottom edges.
    const QRect inner(0, 0, view.width() - 30, view.height() - 30);
    EXPECT_EQ(shown.copy(inner).convertToFormat(QImage::Format_RGB32),
              sharp.copy(inner).convertToFormat(QImage::Format_RGB32));
    EXPECT_NE(shown.copy(inner), fitted.copy(inner));
    FigureView::backgroundBytes = was;
}

}  // namespace
}  // namespace pf::test
