#include "panel/network_overview.h"

#include "widgets/toolkit/fonts.h"
#include "widgets/toolkit/palette.h"
#include "widgets/toolkit/scroll_bars.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

namespace nym {

namespace pal = toolkit::palette;

namespace {
enum Column { kSlot, kRole, kModel, kSerial, kMaster, kState, kColumns };
}  // namespace

NetworkOverview::NetworkOverview(QWidget* parent) : QTreeWidget(parent) {
    setAccessibleName(QStringLiteral("Network overview"));
    setColumnCount(kColumns);
    setHeaderLabels({QStringLiteral("Slot"), QStringLiteral("Role"), QStringLiteral("Model"), QStringLiteral("Serial"),
                     QStringLiteral("Master"), QStringLiteral("State")});
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setFont(toolkit::Font("Arial", 10));
    setToolTip(QStringLiteral("Click a speaker, or press Return on it, to open its tabs"));
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    const int widths[] = {56, 150, 130, 130, 80};
    for (int c = 0; c < kState; ++c) setColumnWidth(c, widths[c]);
    const auto hex = [](QRgb c) { return QColor(c).name(); };
    setStyleSheet(QStringLiteral("QTreeWidget { background: %1; color: %2; border: 1px solid %3; outline: none; }"
                                 "QTreeWidget::item { padding: 2px 4px; }"
                                 "QTreeWidget::item:hover { background: %4; }"
                                 "QTreeWidget::item:selected { background: %5; color: %2; }"
                                 "QHeaderView::section { background: %1; color: %6; border: none;"
                                 " border-bottom: 1px solid %3; padding: 3px 4px; font-weight: bold; }")
                      .arg(hex(pal::kField), hex(pal::kText), hex(pal::kLine), hex(pal::kRaised), hex(pal::kHighlight1),
                           hex(pal::kTextSecondary)));
    toolkit::useSkinScrollBars(this);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { choose(item); });
}

void NetworkOverview::setRows(const std::vector<Row>& rows) {
    if (rows == rows_ && topLevelItemCount() == static_cast<int>(rows.size())) return;
    const int current = currentIndex().row();
    rows_ = rows;
    clear();
    for (const Row& r : rows_) {
        auto* item = new QTreeWidgetItem(this, {QString::number(r.slot), r.role, r.model, r.serial,
                                                r.master ? QStringLiteral("Master") : QString(), r.state});
        QFont bold = font();
        bold.setBold(true);
        item->setFont(kRole, bold);
        item->setForeground(kState, QColor(r.stateColour));
        item->setData(kSlot, Qt::UserRole, r.slot);
    }
    if (current >= 0 && current < topLevelItemCount()) setCurrentItem(topLevelItem(current), 0, QItemSelectionModel::NoUpdate);
}

void NetworkOverview::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem() != nullptr) {
        choose(currentItem());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void NetworkOverview::paintEvent(QPaintEvent* event) {
    QTreeWidget::paintEvent(event);
    if (topLevelItemCount() > 0) return;
    QPainter painter(viewport());
    painter.setPen(QColor(pal::kTextSecondary));
    painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("No speakers connected."));
}

void NetworkOverview::choose(const QTreeWidgetItem* item) {
    if (item != nullptr && chosen_) chosen_(item->data(kSlot, Qt::UserRole).toInt());
}

}  // namespace nym
