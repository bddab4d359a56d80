#pragma once
// The toolkit's text edit: Qt's QLineEdit with a field painted behind the
// text. The listener hears the end of an edit (Return, or leaving the field
// after typing) and a text set through accessibility, never the program's own
// setText.
#include "widgets/toolkit/control.h"

#include <QLineEdit>

namespace nym::toolkit {

class CTextEdit : public QLineEdit, public CControl {
    Q_OBJECT
public:
    // `background` may be null: a recessed field is drawn instead.
    CTextEdit(QWidget* parent, const QRect& rect, CControlListener* listener, int tag, const QString& text,
              const QPixmap* background = nullptr);

    // Shows `text`; the listener is not told.
    void setText(const QString& text);
    QString getText() const { return text(); }

    void setBackground(const QPixmap* background);
    void setFontColor(const QColor& color);
    void setHoriAlign(Qt::Alignment alignment) { setAlignment(alignment | Qt::AlignVCenter); }
    // Reports a typed text not yet reported, as Return or leaving the field would.
    void endEdit() { editEnded(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void editEnded();

    const QPixmap* background_;
    bool settingText_ = false;
    bool typing_ = false;   // the user typed since the last report
    bool entered_ = false;  // Return was pressed
};

}  // namespace nym::toolkit
