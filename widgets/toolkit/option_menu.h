#pragma once
// The toolkit's option menu: a list of entries, one chosen; its value is the
// chosen entry's index (min 0, max entries - 1). Qt's QComboBox underneath,
// with its own face painted over it.
#include "widgets/toolkit/control.h"

#include <QComboBox>

class QAbstractItemView;

namespace nym::toolkit {

class COptionMenu : public QComboBox, public CControl {
    Q_OBJECT
public:
    COptionMenu(QWidget* parent, const QRect& rect, CControlListener* listener, int tag);

    // Replaces the entries; the first one is chosen.
    void setEntries(const QStringList& entries);
    void addEntry(const QString& entry);
    int getNbEntries() const { return count(); }
    int getCurrentIndex() const { return currentIndex(); }

    // The entries' list, built on first use; its selected item is the current
    // entry, which is how screen readers learn the menu's value.
    QAbstractItemView* entriesList();

    // True while the entries' list is open.
    bool isListOpen() const { return listOpen_; }

    void showPopup() override;
    void hidePopup() override;

protected:
    void changeEvent(QEvent* event) override;
    void showValue() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void entriesChanged();
    void selectCurrentInList();

    bool listOpen_ = false;
    bool listBuilt_ = false;
};

}  // namespace nym::toolkit
