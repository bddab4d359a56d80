/*
 * Builds a paged, read-only table whose control value is the selected row index. setRows fills a
 * QStandardItemModel and resets paging and value. updateGeometries sizes rows so exactly
 * kRowsPerPage fill the viewport and sets the scroll range, and snapToPage rounds every scroll to
 * a page start and records it in top_. The mouse and selection overrides turn a user choice into
 * changeByUser, while showValue pushes a value set in code back into the selection and page. The
 * notified_ flag lets a mouse press know whether selectionChanged has already reported its row.
 */
#include "widgets/list_menu.h"

#include "widgets/toolkit/faces.h"
#include "widgets/toolkit/fonts.h"
#include "widgets/toolkit/palette.h"
#include "widgets/toolkit/scroll_bars.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include <algorithm>

namespace nym {

namespace {

// Paints a cell: its text ("%s") in the column's alignment, over the
// highlight colour when its row is selected.
class CellPainter : public QStyledItemDelegate {
public:
    // The delegate is parented to the list, so Qt deletes it with the list. list_ supplies the
    // highlight colour and the enabled state.
    explicit CellPainter(CQMXListMenu* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        // The highlight fill is painted for a selected row even when the list is disabled; only
        // the text colour changes then.
        if (selected) painter->fillRect(option.rect, list_->highlightColor());
        const QString text = index.data(Qt::DisplayRole).toString();
        // setRows stores alignment as an int. A cell without one yields 0, meaning no horizontal
        // flag.
        const auto alignment = static_cast<Qt::Alignment>(index.data(Qt::TextAlignmentRole).toInt());
        painter->setFont(option.font);
        painter->setPen(QColor(!list_->isEnabled() ? toolkit::palette::kTextDisabled
                               : selected          ? toolkit::palette::kText
                                                   : toolkit::palette::kTextSecondary));
        // Six pixels of padding on each side. Eliding to the area width keeps long text on one
        // line with a trailing ellipsis.
        const QRect area = option.rect.adjusted(6, 0, -6, 0);
        painter->drawText(area, static_cast<int>(alignment | Qt::AlignVCenter),
                          option.fontMetrics.elidedText(text, Qt::ElideRight, area.width()));
        painter->restore();
    }

private:
    CQMXListMenu* list_;
};

}  // namespace

CQMXListMenu::CQMXListMenu(QWidget* parent, const QRect& rect, toolkit::CControlListener* listener, int tag,
                           int columns, const std::vector<int>& widths, const std::vector<Qt::Alignment>& alignments)
    : QTableView(parent), CControl(this, listener, tag), model_(new QStandardItemModel(this)),
      columns_(std::max(1, columns)), widths_(widths), alignments_(alignments) {
    setGeometry(rect);
    setModel(model_);
    setItemDelegate(new CellPainter(this));
    setFont(toolkit::Font("Arial", 14, true));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setShowGrid(false);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setFrameShape(QFrame::NoFrame);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QColor(toolkit::palette::kField));
    colours.setColor(QPalette::AlternateBase, QColor(toolkit::palette::kField));
    colours.setColor(QPalette::Window, QColor(toolkit::palette::kPanel));
    colours.setColor(QPalette::Button, QColor(toolkit::palette::kRaised));
    colours.setColor(QPalette::Text, QColor(toolkit::palette::kText));
    setPalette(colours);
    toolkit::useSkinScrollBars(this);
    // Scrolling moves by whole pages: the first row shown is always a page's first.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CQMXListMenu::snapToPage);
    // The empty setRows builds the model, scroll range, max and value, so a new list starts in the
    // same state as after any later setRows.
    setRows({});
}

void CQMXListMenu::setRows(const std::vector<QStringList>& rows) {
    rowCount_ = static_cast<int>(rows.size());
    // The model holds the entries only (a screen reader reads no blank rows);
    // the last page shows empty space below them.
    {
        // Blocking the selection model's signals while the model is cleared keeps selectionChanged
        // from reporting rows that are going away.
        const QSignalBlocker quiet(selectionModel());
        model_->clear();
        model_->setRowCount(rowCount_);
        model_->setColumnCount(columns_);
        for (int row = 0; row < rowCount_; ++row) {
            for (int column = 0; column < columns_; ++column) {
                const auto at = static_cast<size_t>(column);
                // QStringList::value returns an empty string past the row's end, so short rows get
                // blank cells; a blank first cell makes that row unselectable.
                auto* item = new QStandardItem(rows[static_cast<size_t>(row)].value(column));
                item->setData(static_cast<int>(at < alignments_.size() ? alignments_[at] : Qt::AlignLeft), Qt::TextAlignmentRole);
                model_->setItem(row, column, item);
            }
        }
    }
    // top_ goes back to the first page before the scroll range is recomputed for the new row
    // count.
    top_ = 0;
    updateGeometries();
    setMin(0.0F);
    // Zero rows and one row both give max 0; 25 rows give max 24.
    setMax(static_cast<float>(std::max(0, rowCount_ - 1)));
    setValue(0.0F);
}

void CQMXListMenu::setEntries(const QStringList& entries) {
    std::vector<QStringList> rows;
    rows.reserve(static_cast<size_t>(entries.size()));
    for (const QString& entry : entries) rows.push_back(QStringList{entry});
    setRows(rows);
}

QString CQMXListMenu::getCell(int row, int column) const {
    // A column out of range gives an invalid index, whose data converts to an empty string as
    // well.
    if (row < 0 || row >= rowCount_) return {};
    return model_->index(row, column).data().toString();
}

void CQMXListMenu::setHighlight(int state) {
    highlight_ = state;
    viewport()->update();
}

QColor CQMXListMenu::highlightColor() const {
    switch (highlight_) {
        case 2: return QColor(toolkit::palette::kHighlight2);
        case 3: return QColor(toolkit::palette::kHighlight3);
        default: return QColor(toolkit::palette::kHighlight1);
    }
}

int CQMXListMenu::getPage() const {
    // top_ is always a multiple of kRowsPerPage, so top_ 20 means page 2.
    return top_ / kRowsPerPage;
}

int CQMXListMenu::getPageCount() const {
    // Ceiling division with a floor of 1: 0 or 10 rows give 1 page, and 11 rows give 2.
    return std::max(1, (rowCount_ + kRowsPerPage - 1) / kRowsPerPage);
}

void CQMXListMenu::setPage(int page) {
    // With 3 pages, page 7 clamps to 2 and scrolls to 20. The scroll bar's valueChanged then runs
    // snapToPage, which updates top_.
    verticalScrollBar()->setValue(std::clamp(page, 0, getPageCount() - 1) * kRowsPerPage);
}

bool CQMXListMenu::selectable(int row) const {
    return row >= 0 && row < rowCount_ && !model_->index(row, 0).data().toString().isEmpty();
}

void CQMXListMenu::showValue() {
    // The float value is truncated, so 12.0 means row 12, which shows on page 1.
    const int row = static_cast<int>(getValue());
    if (!selectable(row)) {
        clearSelection();
        return;
    }
    selectRow(row);
    setPage(row / kRowsPerPage);
}

void CQMXListMenu::mousePressEvent(QMouseEvent* event) {
    // Only the left button selects.
    if (event->button() != Qt::LeftButton) {
        // Accepting the event here keeps the base view from handling right or middle clicks, so
        // the selection stays as it is.
        event->accept();
        return;
    }
    // Reset before the base handles the press, so afterwards it shows whether this press produced
    // a report.
    notified_ = false;
    QTableView::mousePressEvent(event);
    // A click on the row already chosen chooses it again: the listener hears it too.
    const int row = indexAt(event->position().toPoint()).row();
    if (!notified_ && selectable(row) && row == static_cast<int>(getValue())) changeByUser(static_cast<float>(row));
}

QItemSelectionModel::SelectionFlags CQMXListMenu::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const {
    // A row without a first cell text is not an entry: nothing happens.
    if (index.isValid() && !selectable(index.row())) return QItemSelectionModel::NoUpdate;
    // Once chosen, a row stays chosen: a Ctrl+click does not empty the selection.
    return QTableView::selectionCommand(index, event) & ~QItemSelectionModel::Deselect & ~QItemSelectionModel::Toggle;
}

void CQMXListMenu::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    // A change that only deselects rows reports nothing.
    if (showingValue() || selected.isEmpty()) return;
    const int row = selected.indexes().first().row();
    if (!selectable(row)) {
        // If a row without first-cell text ends up selected, the selection is rebuilt from the
        // current value.
        showValue();
        return;
    }
    // Tells mousePressEvent that this click has already been reported, so it is not reported
    // twice.
    notified_ = true;
    changeByUser(static_cast<float>(row));
}

void CQMXListMenu::updateGeometries() {
    QTableView::updateGeometries();
    // Ten rows fill the view; the scroll bar steps a page at a time.
    const int rowHeight = std::max(1, viewport()->height() / kRowsPerPage);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    // A minimum of 1 lets rows shrink below the style's default minimum height in small viewports.
    verticalHeader()->setMinimumSectionSize(1);
    verticalScrollBar()->setSingleStep(kRowsPerPage);
    verticalScrollBar()->setPageStep(kRowsPerPage);
    // Every page starts at its first row, the last one too: the range ends one
    // past the last page's first row, because the table scrolls its last row
    // to the bottom when the scroll bar stands at its end.
    const int lastTop = (getPageCount() - 1) * kRowsPerPage;
    // For 25 rows: 3 pages, lastTop 20, range 0 to 21. A single page gives range 0 to 0, so there
    // is no scrolling.
    verticalScrollBar()->setRange(0, lastTop > 0 ? lastTop + 1 : 0);
    int used = 0;
    for (int column = 0; column < columns_; ++column) {
        const auto at = static_cast<size_t>(column);
        // Columns before the last take their listed width; the last column, or a column with no
        // listed width, takes the rest of the viewport. For example, widths {100, 50} with 3
        // columns in 300 pixels give 100, 50 and 150.
        const int width = column + 1 < columns_ && at < widths_.size() ? widths_[at] : viewport()->width() - used;
        setColumnWidth(column, std::max(1, width));
        used += width;
    }
}

void CQMXListMenu::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // Rerun after every resize so row height and scroll range follow the new viewport.
    updateGeometries();
}

void CQMXListMenu::snapToPage(int top) {
    // Scrolling forward rounds up to the next page start, and scrolling back rounds down. From
    // top_ 10, a value of 11 snaps to 20 and 9 snaps to 0.
    const int snapped = top >= top_ ? (top + kRowsPerPage - 1) / kRowsPerPage * kRowsPerPage
                                    : top / kRowsPerPage * kRowsPerPage;
    // The clamp stops the extra position past the last page from rounding to a page that does not
    // exist. With 25 rows, 21 rounds to 30 and is clamped to 20.
    top_ = std::min(snapped, (getPageCount() - 1) * kRowsPerPage);
    // This setValue re-enters snapToPage once; that call finds top equal to top_ and stops.
    if (top_ != top) verticalScrollBar()->setValue(top_);
}

}  // namespace nym
