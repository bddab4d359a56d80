#pragma once
// The firmware tab's modal progress view: the progress view and its "Exit"
// button (tag 216) centred over the whole window. While it is open the rest
// of the window takes no input; while an upload runs only "Exit" does, so
// that the events the upload's progress callback processes repaint the
// window and let nothing but a stop request through. Closing the window is
// refused while an upload runs. Only one is open at a time.
#include <QObject>
#include <QPointer>

#include "widgets/kick_text_button.h"
#include "widgets/strata900_progress_bar_view.h"

namespace nym {

class FirmwareProgress : public QObject {
    Q_OBJECT
public:
    static constexpr int kExitTag = 216;

    // Opens over `window` with the message. `frame` and `fill` are the skin
    // bitmaps 254 and 255 (null: the plain bar). "Exit" goes to `listener`.
    FirmwareProgress(QWidget* window, const QString& text, const QPixmap* frame, const QPixmap* fill,
                     toolkit::CControlListener* listener, bool withExit);
    ~FirmwareProgress() override;
    FirmwareProgress(const FirmwareProgress&) = delete;
    FirmwareProgress& operator=(const FirmwareProgress&) = delete;

    // The open one, or null.
    static FirmwareProgress* Current();

    CQMXStrata900ProgressBarView* view() const { return view_.data(); }
    CKickTextButton* exitButton() const { return exit_; }  // null without "Exit"

    // Sets the message above the bar; the font shrinks so that long texts
    // fit, and lines that still do not fit are left out and counted.
    void setText(const QString& text);
    // Shows a result: the bar gives way, and the message has the whole view
    // above "Exit". setBarShown(true) on the view brings the bar back.
    void showResult(const QString& text);
    // During an upload only "Exit" takes input and the window cannot close.
    void setUploading(bool uploading) { uploading_ = uploading; }

    static constexpr int kWidth = 460;
    static constexpr int kHeight = 300;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect messageArea() const;

    QPointer<QWidget> window_;
    QPointer<CQMXStrata900ProgressBarView> view_;
    CKickTextButton* exit_ = nullptr;
    bool uploading_ = false;
};

}  // namespace nym
