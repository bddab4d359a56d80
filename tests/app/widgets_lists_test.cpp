// The paged list, the progress views and the multi-line display.
#include "support/widget_testing.h"
#include "widgets/list_menu.h"
#include "widgets/multi_line_display.h"
#include "widgets/progress_bar_view.h"
#include "widgets/strata900_progress_bar_view.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace nym {
namespace {

using testing::RecordingListener;

QStringList presets(int count) {
    QStringList names;
    // This produces names of the form "#1  User 1", "#2  User 2", and so on, numbered from 1.
    for (int i = 1; i <= count; ++i) names << QString("#%1  User %1").arg(i);
    return names;
}

class Lists : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(400, 400);
        // Every test starts with the same 300x250 list, which reports under tag 64 to the
        // fixture's listener.
        list = new CQMXListMenu(window.get(), QRect(0, 0, 300, 250), &listener, 64, 1, {}, {Qt::AlignLeft});
    }
    void showWindow() {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // The middle of row `row` on its page, whether or not the row holds an entry.
    QPoint rowCentre(int row) const {
        // The row height is the viewport height divided by kRowsPerPage, using integer division,
        // so any leftover pixels fall below the last row.
        const int height = list->viewport()->height() / CQMXListMenu::kRowsPerPage;
        // Taking row % kRowsPerPage maps an absolute row to its slot on whichever page is showing.
        // For example, row 11 becomes slot 1, at y = height + height/2.
        return {list->viewport()->width() / 2, (row % CQMXListMenu::kRowsPerPage) * height + height / 2};
    }
    RecordingListener listener;
    std::unique_ptr<QWidget> window;
    CQMXListMenu* list = nullptr;
};

TEST_F(Lists, ClickSelectsPageTimesTenPlusRowAndEmptyRowsCannotBeChosen) {
    list->setEntries(presets(13));
    showWindow();
    // 13 entries at ten rows per page need two pages: rows 0 to 9 on page 0, and rows 10 to 12 on
    // page 1.
    EXPECT_EQ(list->getPageCount(), 2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(2));
    ASSERT_EQ(listener.calls.size(), 1U);
    EXPECT_EQ(listener.calls[0].tag, 64);
    EXPECT_EQ(listener.calls[0].value, 2.0F);

    list->setPage(1);
    EXPECT_EQ(list->getPage(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(11));
    EXPECT_EQ(list->getValue(), 11.0F);
    EXPECT_EQ(listener.calls.back().value, 11.0F);

    // Row 5 of page 1 has no entry; a right click chooses nothing either.
    listener.calls.clear();
    // Slot 5 of page 1 would be row 15, but only rows 0 to 12 exist, so nothing is chosen. The
    // right click that follows lands on real row 12 and still reports nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(15));
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, rowCentre(12));
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(list->getValue(), 11.0F);

    // The chosen row clicked again is chosen again.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(11));
    // Clicking the already-chosen row 11 reports it a second time, so exactly one value, 11, is
    // recorded after the clear.
    EXPECT_EQ(listener.values(), std::vector<float>{11.0F});
}

// A screen reader reads the entries and nothing else: no blank rows that fill a page.
TEST_F(Lists, AccessibilityExposesTheEntriesOnly) {
    showWindow();
    for (const int count : {2, 13}) {
        // A list of its own each time: Qt refreshes the cells it hands out only while a reader listens.
        list = new CQMXListMenu(window.get(), QRect(0, 0, 300, 250), &listener, 64, 1, {}, {Qt::AlignLeft});
        list->setEntries(presets(count));
        static_cast<QWidget*>(list)->show();
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
        ASSERT_NE(table, nullptr);
        ASSERT_NE(table->tableInterface(), nullptr);
        // The row count equals the number of entries, 2 or 13, not the padded page of ten rows.
        EXPECT_EQ(table->tableInterface()->rowCount(), count);
        for (int row = 0; row < table->tableInterface()->rowCount(); ++row) {
            QAccessibleInterface* cell = table->tableInterface()->cellAt(row, 0);
            ASSERT_NE(cell, nullptr);
            EXPECT_FALSE(cell->text(QAccessible::Name).isEmpty()) << count << " row " << row;
        }
    }
    // The last page still starts at its first row, with the empty space below.
    list->setPage(1);
    EXPECT_EQ(list->rowAt(1), 10);
    EXPECT_EQ(list->rowAt(list->viewport()->height() / 2), -1);
}

TEST_F(Lists, TenRowsFillTheViewAndScrollingMovesByWholePages) {
    list->setEntries(presets(25));
    showWindow();
    EXPECT_EQ(list->rowHeight(0), list->viewport()->height() / CQMXListMenu::kRowsPerPage);
    // With 25 entries (three pages) the scroll bar snaps to whole pages. In these two cases,
    // moving forward from 0 to 3 lands on 10, the start of page 1, and moving back from 10 to 8
    // lands on page 0.
    list->verticalScrollBar()->setValue(3);
    EXPECT_EQ(list->verticalScrollBar()->value(), 10);
    EXPECT_EQ(list->getPage(), 1);
    list->verticalScrollBar()->setValue(8);
    EXPECT_EQ(list->getPage(), 0);
    // Choosing an entry by value shows its page.
    list->setValue(21.0F);
    EXPECT_EQ(list->getPage(), 2);
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(Lists, KeyboardMovesTheSelectionAndNewRowsResetTheValue) {
    list->setEntries(presets(5));
    showWindow();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_FALSE(listener.calls.empty());
    EXPECT_EQ(listener.calls.back().value, 1.0F);

    list->setValue(3.0F);
    list->setEntries(presets(8));
    // New entries set the maximum to count - 1, which is 7 here. They also drop the earlier choice
    // of 3, resetting the value to 0 and selecting row 0.
    EXPECT_EQ(list->getMax(), 7.0F);
    EXPECT_EQ(list->getValue(), 0.0F);
    EXPECT_TRUE(list->selectionModel()->isRowSelected(0, {}));
}

TEST_F(Lists, RowWithAnEmptyFirstCellIsNotAnEntry) {
    // This is a two-column table with widths 60 and 240, the number column right-aligned and the
    // label column left-aligned.
    auto* table = new CQMXListMenu(window.get(), QRect(0, 260, 300, 120), &listener, 170, 2, {60, 240},
                                   {Qt::AlignRight, Qt::AlignLeft});
    table->setRows({{"1", "L Front"}, {"", "(hidden task)"}, {"3", "Center"}});
    showWindow();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(1, 1)).center());
    // Row 1 has an empty first cell, so a click on it chooses nothing. Row 2 reports 2, its index
    // among all the rows including the empty one.
    EXPECT_TRUE(listener.calls.empty());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(2, 1)).center());
    EXPECT_EQ(listener.values(), std::vector<float>{2.0F});
    EXPECT_EQ(table->columnWidth(0), 60);
}

TEST_F(Lists, SelectedRowIsPaintedInTheHighlightColourOfTheState) {
    list->setEntries(presets(3));
    list->setValue(1.0F);
    // The sample point's x is width/2 + width/2 - 3, which is 3 pixels inside the right edge of
    // the viewport. Adding the viewport's position converts it into the coordinates of the whole
    // rendered widget.
    const QPoint inside = rowCentre(1) + QPoint(list->viewport()->width() / 2 - 3, 0);
    for (const int state : {0, 1, 2, 3}) {
        list->setHighlight(state);
        const QImage image = testing::render(list);
        EXPECT_EQ(image.pixelColor(inside + list->viewport()->pos()), list->highlightColor()) << state;
    }
    list->setHighlight(2);
    const QColor two = list->highlightColor();
    list->setHighlight(3);
    // Highlight states 2 and 3 must give different colours, so at least those two states are
    // distinguishable.
    EXPECT_NE(list->highlightColor(), two);
}

TEST(ProgressBar, ValueIsClampedAndThePercentageShownAsDrawn) {
    CQMXProgressBarView view(nullptr, QRect(0, 0, 300, 120), "Uploading");
    struct Case {
        float value;
        float shown;
        const char* percent;
    };
    // Values are clamped to the range 0 to 1. Percentages below 10 are padded with a leading
    // space, as in " 7 %" and " 0 %", while 100 shows as "100 %".
    for (const Case& c : {Case{1.5F, 1.0F, "100 %"}, Case{0.5F, 0.5F, "50 %"}, Case{0.0F, 0.0F, " 0 %"},
                          Case{-1.0F, 0.0F, " 0 %"}, Case{0.07F, 0.07F, " 7 %"}}) {
        view.setValue(c.value);
        EXPECT_EQ(view.getValue(), c.shown);
        EXPECT_EQ(view.percentText(), c.percent);
    }
}

TEST(ProgressBar, BarIsAtMost200WideAnd30HighAndFillsToTheValue) {
    CQMXProgressBarView narrow(nullptr, QRect(0, 0, 150, 100), "");
    // The bar is at most 200 wide and is otherwise inset by 1 on each side: a 150-wide view gives
    // 148 wide at x = 1. It is 30 high and centred vertically, (100 - 30)/2 = 35.
    EXPECT_EQ(narrow.barRect(), QRect(1, 35, 148, 30));
    CQMXProgressBarView view(nullptr, QRect(0, 0, 300, 100), "");
    EXPECT_EQ(view.barRect(), QRect(50, 35, 200, 30));

    const QColor fill(100, 100, 255);
    const QPoint nearEnd(view.barRect().right() - 4, view.barRect().top() + 5);
    view.setValue(1.5F);
    // The point 4 pixels inside the bar's right end is filled only when the value is the full 1,
    // here reached by clamping 1.5.
    EXPECT_EQ(testing::render(&view).pixelColor(nearEnd), fill);
    view.setValue(0.5F);
    EXPECT_NE(testing::render(&view).pixelColor(nearEnd), fill);
    EXPECT_EQ(testing::render(&view).pixelColor(view.barRect().left() + 5, view.barRect().top() + 5), fill);
}

TEST(ProgressBar, BitmapBarShowsTheFillCutToTheValue) {
    QPixmap frame(200, 30);
    frame.fill(Qt::black);
    QPixmap fill(200, 30);
    fill.fill(Qt::green);
    CQMXStrata900ProgressBarView view(nullptr, QRect(0, 0, 300, 100), "", nullptr, &frame, &fill);
    view.setValue(0.5F);
    const QImage image = testing::render(&view);
    // The 300-wide view places the 200-wide bar at x = 50. At half value, 50 pixels into the bar
    // (x = 100) show the green fill, and 150 pixels in (x = 200) show the black frame. y = 40 lies
    // inside the bar's rows 35 to 64.
    EXPECT_EQ(image.pixelColor(50 + 50, 40), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(50 + 150, 40), QColor(Qt::black));
}

TEST(MultiLineDisplay, LinesAreTheTextAndCanBeCopied) {
    CQMXMultiLineDisplay display(nullptr, QRect(0, 0, 300, 120), nullptr, 211);
    display.setLines({"line 1", "line 2", "line 3"});
    EXPECT_EQ(display.text(), "line 1\nline 2\nline 3");
    // The content height is 8 pixels plus, for each of the three lines, the font height and 2
    // pixels of spacing.
    EXPECT_EQ(display.contentHeight(), 8 + 3 * (display.fontMetrics().height() + 2));
    display.copyLines();
    // The copied text, unlike text(), ends with a newline after the last line.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "line 1\nline 2\nline 3\n");
    // The second line is drawn one text height plus the spacing below the first.
    const QImage image = testing::render(&display);
    const int step = display.fontMetrics().height() + 2;
    int firstInk = -1;
    int secondInk = -1;
    // This scans the leftmost 60 columns from the top for inked rows, meaning pixels with alpha
    // above 0. It records the first inked row, and the first inked row at least one step below it.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < 60; ++x) {
            if (image.pixelColor(x, y).alpha() > 0) {
                if (firstInk < 0) firstInk = y;
                if (y >= firstInk + step && secondInk < 0) secondInk = y;
            }
        }
    }
    // Equality means the second line's ink begins exactly one step below the first line's ink,
    // with no extra gap.
    EXPECT_EQ(secondInk - firstInk, step);
}

}  // namespace
}  // namespace nym
