#pragma once
// A display of text lines, left-aligned from the top, one text height plus
// the line spacing apart. It takes no clicks; its text can be copied (context
// menu or Ctrl+C), because a service engineer passes listings on.
// Accessibility reads the lines as the display's text; a display with a
// caption as its accessible name is a read-only text field named by it.
#include "widgets/toolkit/control.h"

#include <QLabel>
#include <QStringList>

namespace nym {

class CQMXMultiLineDisplay : public QLabel, public toolkit::CControl {
    Q_OBJECT
public:
    CQMXMultiLineDisplay(QWidget* parent, const QRect& rect, toolkit::CControlListener* listener, int tag);

    // Replaces the lines and redraws once.
    void setLines(const QStringList& lines);
    const QStringList& getLines() const { return lines_; }

    void setLineSpacing(int pixels);
    void setFontColor(const QColor& color);
    void setBackColor(const QColor& color);
    void setBackground(const QPixmap* background);

    // The height all lines need: for a scroll view around the display.
    int contentHeight() const;

    // Puts all lines on the clipboard, one per line.
    void copyLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList lines_;
    int spacing_ = 2;
    QColor color_;
    QColor back_ = Qt::transparent;
    const QPixmap* background_ = nullptr;
};

}  // namespace nym
