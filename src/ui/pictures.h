#pragma once
// The program's two pictures, drawn in code: the main window's background (a rack of boards
// on their bus, cabled to the service PC) and the small board picture of the info window.
// Each is drawn on a fixed design canvas and scaled proportionally into its widget.

#include <QSize>
#include <QWidget>

class QPainter;

namespace stelvar {

class PaintedPicture : public QWidget {
public:
    enum class Kind { Background, InfoBoard };
    explicit PaintedPicture(Kind kind, QWidget* parent = nullptr);

    QSize designSize() const;
    QSize sizeHint() const override { return designSize(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind m_kind;
};

// The drawings on their design canvases (621 x 348 and 240 x 82).
void drawBackground(QPainter& p);
void drawInfoBoard(QPainter& p);

} // namespace stelvar
