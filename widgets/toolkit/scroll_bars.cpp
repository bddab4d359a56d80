#include "widgets/toolkit/scroll_bars.h"

#include "widgets/toolkit/palette.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QScrollBar>

namespace nym::toolkit {

void useSkinScrollBars(QAbstractScrollArea* area) {
    const QString sheet =
        QStringLiteral("QScrollBar:vertical { background: %1; width: 12px; margin: 0; border: none; }"
                       "QScrollBar:horizontal { background: %1; height: 12px; margin: 0; border: none; }"
                       "QScrollBar::handle { background: %2; border: 1px solid %3; border-radius: 4px; }"
                       "QScrollBar::handle:vertical { min-height: 24px; }"
                       "QScrollBar::handle:horizontal { min-width: 24px; }"
                       "QScrollBar::handle:hover { background: %4; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
            .arg(QColor(palette::kField).name(), QColor(palette::kRaised).name(), QColor(palette::kLine).name(),
                 QColor(palette::kRaisedTop).name());
    area->verticalScrollBar()->setStyleSheet(sheet);
    area->horizontalScrollBar()->setStyleSheet(sheet);
}

}  // namespace nym::toolkit
