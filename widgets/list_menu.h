#pragma once
// A paged list of text rows: columns of text cells shown 10 rows per page. A
// left click on a row whose first cell is not empty selects it; the selected
// index (page × 10 + row) becomes the value and the listener is told. Qt's
// table view underneath, so the keyboard moves the selection and
// accessibility reports the entries and the selected one.
#include "widgets/toolkit/control.h"

#include <QStringList>
#include <QTableView>

#include <vector>

class QStandardItemModel;

namespace nym {

class CQMXListMenu : public QTableView, public toolkit::CControl {
    Q_OBJECT
public:
    static constexpr int kRowsPerPage = 10;

    // `widths` and `alignments` have one entry per column (missing ones: the
    // rest of the width, left-aligned).
    CQMXListMenu(QWidget* parent, const QRect& rect, toolkit::CControlListener* listener, int tag, int columns,
                 const std::vector<int>& widths, const std::vector<Qt::Alignment>& alignments);

    // New rows (each a list of cell texts, column by column): max becomes
    // rows - 1 and the value 0.
    void setRows(const std::vector<QStringList>& rows);
    // One-column rows.
    void setEntries(const QStringList& entries);
    int getRowCount() const { return rowCount_; }
    QString getCell(int row, int column) const;

    // The selected row is painted in highlight colour 1 (state 0 or 1), 2 or 3.
    void setHighlight(int state);
    int getHighlight() const { return highlight_; }
    QColor highlightColor() const;

    int getPage() const;
    void setPage(int page);
    int getPageCount() const;

protected:
    void showValue() override;
    void mousePressEvent(QMouseEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool selectable(int row) const;
    void snapToPage(int top);

    QStandardItemModel* model_;
    int columns_;
    std::vector<int> widths_;
    std::vector<Qt::Alignment> alignments_;
    int rowCount_ = 0;
    int highlight_ = 0;
    int top_ = 0;  // the first row shown: always a page's first row
    bool notified_ = false;
};

}  // namespace nym
