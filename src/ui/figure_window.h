#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "program/figure_source.h"
#include "tables/signal.h"

class QLabel;
class QListWidget;
class QPagedPaintDevice;
class QPrintDialog;
class QPushButton;
class QSvgRenderer;

namespace pf {

class CommonDialog;
class Program;

// The drawing, scaled to fit the widget with its proportions kept, on
// white. The picture at the widget's size is kept between paints: other
// windows passing over it cost a copy, not a new rendering.
class FigureView : public QWidget {
    Q_OBJECT

public:
    explicit FigureView(QWidget* parent);
    ~FigureView() override;

    // Loads an SVG document; empty text shows white.
    void setSvg(const std::string& svg);
    bool hasDrawing() const;
    QSvgRenderer& renderer() { return *renderer_; }
    // Where the drawing stands within the widget.
    QRectF drawingRect() const;
    // Paints so far, for the tests and the benchmark to wait on.
    int paintCount() const { return paints_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<QSvgRenderer> renderer_;
    QPixmap cache_;
    int paints_ = 0;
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
    FigureView* drawingView = nullptr;   // the drawing
    QLabel* aloneNote = nullptr;         // why the load panel stands alone
    QListWidget* List1 = nullptr;        // the cells that do not read
    CommonDialog* fileDialog = nullptr;

    // What is shown now. A redraw is due after every change of the model
    // or the results; it happens once the events in hand are done, and at
    // once when the window is shown or its drawing is saved or printed.
    const FigureSheet& sheet() const { return sheet_; }
    bool redrawPending() const { return stale_; }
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

private:
    void scheduleRedraw();
    void redraw();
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
    int redraws_ = 0;
    Signal<>::Token modelToken_ = 0;
    Signal<>::Token resultsToken_ = 0;
    Signal<>::Token fileToken_ = 0;
};

}  // namespace pf
