#pragma once
// The program's pictures, drawn in code: the main window's background (a rack of boards on
// their bus, cabled to the service PC), the small board picture of the info window, and the
// program's icon in the same style. Each is drawn on a fixed design canvas and scaled
// proportionally into its widget or image.

#include <QIcon>
#include <QImage>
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

// The drawings on their design canvases (621 x 348, 240 x 82 and 256 x 256).
void drawBackground(QPainter& p);
void drawInfoBoard(QPainter& p);
void drawIcon(QPainter& p);

// The icon at the sizes desktops ask for; the installed icon files are these images
// (tools/icon writes them).
inline constexpr int IconSizes[] = {16, 24, 32, 48, 64, 128, 256};
QImage iconImage(int size);
QIcon programIcon();

} // namespace stelvar
