#pragma once
// The instrument as the bus scan found it, in the main window: a rack with one slot per board
// (address, catalog name and serial number on the family's colour and mark), and below it a
// list of the same boards for the keyboard and screen readers (address, name, family, serial
// number, revision, the newest service-history record of the board). Double-click or Enter on
// a board asks for its editor.

#include "link/busscan.h"

#include <QList>
#include <QWidget>

class QScrollArea;
class QTreeWidget;

namespace stelvar {

// The rack: slots in rows as wide as the view allows, scrolled when there are many.
class RackPicture : public QWidget {
    Q_OBJECT
public:
    static constexpr int SlotWidth = 100;
    static constexpr int SlotHeight = 84;
    static constexpr int Gap = 6;

    explicit RackPicture(QWidget* parent = nullptr);

    void setBoards(const QList<FoundBoard>& boards);
    int slotCount() const { return int(m_boards.size()); }
    // The board shown highlighted; -1: none.
    void setCurrent(int index);
    int current() const { return m_current; }
    // Where slot index stands; the slot at a point (-1: none).
    QRect slotRect(int index) const;
    int slotAt(const QPoint& point) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void slotClicked(int index);
    void slotActivated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int columns(int width) const;

    QList<FoundBoard> m_boards;
    int m_current = -1;
};

class InstrumentView : public QWidget {
    Q_OBJECT
public:
    explicit InstrumentView(QWidget* parent = nullptr);

    void setBoards(const QList<FoundBoard>& boards);
    const QList<FoundBoard>& boards() const { return m_boards; }
    RackPicture* rack() const { return m_rack; }
    QTreeWidget* list() const { return m_list; }

signals:
    // Double-click or Enter on a board, in the list or the rack.
    void boardActivated(const stelvar::FoundBoard& board);

private:
    void showCurrent(int index);

    QList<FoundBoard> m_boards;
    QScrollArea* m_scroll = nullptr;
    RackPicture* m_rack = nullptr;
    QTreeWidget* m_list = nullptr;
};

// The family's name ("SensorInterface2", "-" for none), colour and two-letter mark in the
// rack.
QString familyName(Family family);
QColor familyColour(Family family);
QString familyMark(Family family);
// "2024-05-17 10:22:03 Write all, success": the newest record of the board's service
// history, empty when it has none.
QString newestServiceRecord(const FoundBoard& board);

} // namespace stelvar
