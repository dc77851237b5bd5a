/*
 * Shows the scanned boards twice: as a painted rack of slots and as a list that works with the
 * keyboard and screen readers, with both kept on the same current board. RackPicture works out
 * each slot's rectangle from its index alone, so painting, hit testing and height-for-width always
 * agree. InstrumentView puts the rack in a vertical scroll area above the list in a splitter.
 * Choosing a row in the list highlights its slot and scrolls to it, and a click on a slot moves
 * the list to that row. Because setBoards hands the same list to both, an index means the same
 * board in the rack, the list and m_boards.
 */
#include "instrumentview.h"

#include "bytes.h"
#include "families.h"
#include "servicehistory.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace stelvar {

namespace {

// Space around the slots inside the rack; showCurrent also uses it as the margin around the slot
// it scrolls to.
constexpr int Margin = 8;
const QColor RackColour(0x35, 0x3f, 0x4a);
const QColor RailColour(0x4a, 0x55, 0x61);
const QColor TextColour(0xf2, 0xf4, 0xf6);

// Must follow the order of the header labels set in the constructor.
enum Column {
    AddressColumn,
    NameColumn,
    FamilyColumn,
    SerialColumn,
    RevisionColumn,
    HistoryColumn
};

} // namespace

QString familyName(Family family) {
    const FamilyDescriptor* d = familyDescriptor(family);
    // A family without a descriptor shows "-".
    return d ? QLatin1String(d->name) : QStringLiteral("-");
}

QColor familyColour(Family family) {
    switch (family) {
    case Family::Sensor2:
        return {0x2f, 0x7d, 0x4f};
    case Family::Valve:
        return {0xb8, 0x66, 0x14};
    case Family::Sensor:
        return {0x2f, 0x6c, 0xb0};
    case Family::Cali:
        return {0x7b, 0x4f, 0xa8};
    case Family::Watchdog:
        return {0xb0, 0x3a, 0x2e};
    case Family::None:
        break;
    }
    // Family::None, and any value the switch leaves out, is drawn in a neutral grey.
    return {0x5f, 0x69, 0x74};
}

QString familyMark(Family family) {
    switch (family) {
    case Family::Sensor2:
        return QStringLiteral("S2");
    case Family::Valve:
        return QStringLiteral("VH");
    case Family::Sensor:
        return QStringLiteral("SI");
    case Family::Cali:
        return QStringLiteral("CC");
    case Family::Watchdog:
        return QStringLiteral("WD");
    case Family::None:
        break;
    }
    return QStringLiteral("--");
}

QString newestServiceRecord(const FoundBoard& board) {
    const QList<HistoryRecord> records = historyOf(board.board.address, board.serialNumber);
    if (records.isEmpty())
        return {};
    const QStringList columns = historyColumns(records.first());
    // Takes the first record historyOf returns and joins its first three fields, so historyColumns
    // must give at least three.
    return QStringLiteral("%1 %2, %3").arg(columns.at(0), columns.at(1), columns.at(2));
}

RackPicture::RackPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rack"));
    setAccessibleName(QStringLiteral("Instrument rack"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // With height-for-width, the resizable scroll area gives the rack as many rows of height as
    // its width needs.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void RackPicture::setBoards(const QList<FoundBoard>& boards) {
    m_boards = boards;
    // An old index may point at another board now; the list sets the current board again once it
    // is refilled.
    m_current = -1;
    // The list below holds the same boards for a screen reader.
    setAccessibleDescription(
        boards.size() == 1
            ? QStringLiteral("1 board; the list below holds it")
            : QStringLiteral("%1 boards; the list below holds them").arg(boards.size()));
    updateGeometry();
    update();
}

void RackPicture::setCurrent(int index) {
    // Any index out of range, such as the -1 that indexOfTopLevelItem gives for no item, means no
    // highlight.
    m_current = index >= 0 && index < m_boards.size() ? index : -1;
    update();
}

int RackPicture::columns(int width) const {
    // Adds one Gap because the last slot in a row needs none after it. For example, width 600
    // gives (600 - 16 + 6) / 106 = 5 slots; a rack narrower than one slot still gets 1.
    return qMax(1, (width - 2 * Margin + Gap) / (SlotWidth + Gap));
}

QRect RackPicture::slotRect(int index) const {
    const int perRow = columns(width());
    // The rows are centred in the rack.
    const int used = perRow * (SlotWidth + Gap) - Gap;
    // With 5 per row the slots use 5 * 106 - 6 = 524 pixels, so at width 600 the first slot starts
    // at (600 - 524) / 2 = 38. It never starts left of Margin.
    const int left = qMax(Margin, (width() - used) / 2);
    return {left + (index % perRow) * (SlotWidth + Gap),
            Margin + (index / perRow) * (SlotHeight + Gap), SlotWidth, SlotHeight};
}

int RackPicture::slotAt(const QPoint& point) const {
    for (int i = 0; i < m_boards.size(); ++i)
        if (slotRect(i).contains(point))
            return i;
    // -1 for a point in a gap or past the last slot.
    return -1;
}

int RackPicture::heightForWidth(int width) const {
    const int perRow = columns(width);
    // Rounds up: 7 boards at 5 per row make 2 rows, so the height is 16 + 2 * 90 - 6 = 190. An
    // empty rack still gets one row of height.
    const int rows = qMax(1, int((m_boards.size() + perRow - 1) / perRow));
    return 2 * Margin + rows * (SlotHeight + Gap) - Gap;
}

QSize RackPicture::sizeHint() const {
    // Sized for six slots a row: 16 + 6 * 106 - 6 = 646 pixels.
    const int w = 2 * Margin + 6 * (SlotWidth + Gap) - Gap;
    return {w, heightForWidth(w)};
}

void RackPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), RackColour);
    // The rails of the rack on both sides.
    p.fillRect(QRect(0, 0, 4, height()), RailColour);
    p.fillRect(QRect(width() - 4, 0, 4, height()), RailColour);

    QFont small = font();
    small.setPixelSize(11);
    QFont bold = small;
    bold.setBold(true);
    bold.setPixelSize(13);
    for (int i = 0; i < m_boards.size(); ++i) {
        const FoundBoard& b = m_boards.at(i);
        const QRect r = slotRect(i);
        const QColor colour = familyColour(b.board.family);
        // The current slot gets the palette's highlight colour and a thicker pen, so it stands out
        // whatever its family colour.
        p.setPen(QPen(i == m_current ? palette().color(QPalette::Highlight) : colour.darker(150),
                      i == m_current ? 3 : 1.5));
        p.setBrush(colour.darker(170));
        p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 4, 4);
        // The family's band with its mark, so the family shows without its colour too.
        const QRect band(r.left() + 2, r.top() + 2, r.width() - 4, 18);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(band, 3, 3);
        p.setPen(TextColour);
        p.setFont(bold);
        p.drawText(band.adjusted(5, 0, -5, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   fromBytes(b.line.left(3)));
        p.setFont(small);
        p.drawText(band.adjusted(5, 0, -5, 0), Qt::AlignVCenter | Qt::AlignRight,
                   familyMark(b.board.family));
        // The name starts at byte 4 of the line. A board outside the catalog has no line to take
        // it from.
        const QString name = b.inCatalog() ? fromBytes(b.line.mid(4)).trimmed()
                                           : QStringLiteral("not in the catalog");
        // Room for two wrapped lines of 14 pixels below the band.
        const QRect text(r.left() + 6, band.bottom() + 3, r.width() - 12, 2 * 14);
        p.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, name);
        p.setFont(bold);
        p.drawText(QRect(r.left() + 6, r.bottom() - 22, r.width() - 12, 18),
                   Qt::AlignLeft | Qt::AlignVCenter, fromBytes(b.serialNumber));
    }
}

void RackPicture::mousePressEvent(QMouseEvent* event) {
    const int index = slotAt(event->position().toPoint());
    if (index >= 0)
        emit slotClicked(index);
    // Handing the event on keeps the base widget's default press handling.
    QWidget::mousePressEvent(event);
}

void RackPicture::mouseDoubleClickEvent(QMouseEvent* event) {
    const int index = slotAt(event->position().toPoint());
    if (index >= 0)
        emit slotActivated(index);
    QWidget::mouseDoubleClickEvent(event);
}

InstrumentView::InstrumentView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("instrument"));
    m_rack = new RackPicture;
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("rackScroll"));
    m_scroll->setWidget(m_rack);
    m_scroll->setWidgetResizable(true);
    // The rack wraps its slots into rows rather than scrolling sideways.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keyboard focus goes to the list, which gives a screen reader the same boards.
    m_scroll->setFocusPolicy(Qt::NoFocus);

    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("boardList"));
    m_list->setAccessibleName(QStringLiteral("Boards found"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setHeaderLabels({QStringLiteral("Address"), QStringLiteral("Name"),
                             QStringLiteral("Family"), QStringLiteral("Serial number"),
                             QStringLiteral("Revision"), QStringLiteral("Last service")});
    m_list->header()->setStretchLastSection(true);

    auto* split = new QSplitter(Qt::Vertical);
    split->setObjectName(QStringLiteral("instrumentSplit"));
    split->addWidget(m_scroll);
    split->addWidget(m_list);
    split->setChildrenCollapsible(false);
    // Two rows of the rack above the list at first; the rack takes what the window gains.
    const int twoRows =
        2 * Margin + 2 * RackPicture::SlotHeight + RackPicture::Gap + 2 * m_scroll->frameWidth();
    split->setSizes({twoRows, twoRows * 3 / 4});
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(split);

    // The list and the rack show the same board as the current one.
    connect(m_list, &QTreeWidget::currentItemChanged, this,
            [this] { showCurrent(m_list->indexOfTopLevelItem(m_list->currentItem())); });
    // setCurrentItem fires currentItemChanged, so the rack's highlight and scrolling follow by way
    // of the list. Focus moves to the list so the arrow keys carry on from that board.
    connect(m_rack, &RackPicture::slotClicked, this, [this](int index) {
        m_list->setCurrentItem(m_list->topLevelItem(index));
        m_list->setFocus(Qt::MouseFocusReason);
    });
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const int index = m_list->indexOfTopLevelItem(item);
        // Leaves out an item that is not one of the top-level rows.
        if (index >= 0 && index < m_boards.size())
            emit boardActivated(m_boards.at(index));
    });
    connect(m_rack, &RackPicture::slotActivated, this, [this](int index) {
        if (index >= 0 && index < m_boards.size())
            emit boardActivated(m_boards.at(index));
    });
}

void InstrumentView::setBoards(const QList<FoundBoard>& boards) {
    m_boards = boards;
    m_rack->setBoards(boards);
    m_list->clear();
    for (const FoundBoard& b : boards) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(AddressColumn, fromBytes(b.line.left(3)));
        item->setText(NameColumn, b.inCatalog() ? fromBytes(b.line.mid(4))
                                                : QStringLiteral("not in the catalog"));
        item->setText(FamilyColumn, familyName(b.board.family));
        item->setText(SerialColumn, fromBytes(b.serialNumber));
        item->setText(RevisionColumn,
                      b.revision ? fromBytes(QByteArray(1, b.revision)) : QStringLiteral("-"));
        item->setText(HistoryColumn, newestServiceRecord(b));
    }
    // Every column but the last fits its text; the history column stretches to fill the rest.
    for (int c = 0; c < HistoryColumn; ++c)
        m_list->resizeColumnToContents(c);
    // Selecting the first row also highlights its slot through currentItemChanged.
    if (!boards.isEmpty())
        m_list->setCurrentItem(m_list->topLevelItem(0));
}

void InstrumentView::showCurrent(int index) {
    m_rack->setCurrent(index);
    if (index < 0)
        return;
    const QRect r = m_rack->slotRect(index);
    // The margins, half the slot plus Margin, keep the whole slot and the space around it in view.
    m_scroll->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + Margin,
                            r.height() / 2 + Margin);
}

} // namespace stelvar
