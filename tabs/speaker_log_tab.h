#pragma once
// SpeakerLogTab: the selected speaker's 49 raw parameters as a text listing,
// and "Get Logfile", which writes the listing into the data folder and opens
// it with the desktop's default viewer.
#include <functional>

#include <QString>

#include "tabs/speaker_tab.h"

class QScrollArea;
class QUrl;

namespace nym {

class CQMXGUIContainerInterface;
class CQMXMultiLineDisplay;
class CKickTextButton;
namespace toolkit {
class CTextLabel;
}

namespace log_tag {
inline constexpr int kGetLogfile = 209, kListing = 210, kSecondDisplay = 211, kStatus = 212;
}  // namespace log_tag

class SpeakerLogTab : public SpeakerTab {
    Q_OBJECT
public:
    static constexpr int kWidth = 728;
    static constexpr int kHeight = 316;

    // How a written file is opened; the program uses QDesktopServices::openUrl.
    using FileOpener = std::function<void(const QUrl& file)>;

    // `skin` gives the page background (509); may be null.
    SpeakerLogTab(QWidget* parent, const QRect& rect, const CQMXGUIContainerInterface* skin);

    // A new engine rebuilds the listing.
    void setEngineHandle(int32_t handle) override;
    void setSpeaker(CSpeakerData* record) override;
    void setShown(bool shown) override;
    void refresh() override;

    void valueChanged(toolkit::CControl* control) override;

    void setFileOpener(FileOpener opener) { opener_ = std::move(opener); }

    CQMXMultiLineDisplay* listing() const { return listing_; }
    CQMXMultiLineDisplay* secondDisplay() const { return second_; }
    CKickTextButton* logfileButton() const { return logfile_; }
    toolkit::CTextLabel* statusLine() const { return status_; }

private:
    // The slot the listing is of, or -1 without a speaker in a valid slot.
    int slot() const;
    QStringList buildListing() const;
    void showSpeakerLines();
    void writeLogFile();

    CSpeakerData* record_ = nullptr;
    bool shown_ = false;
    FileOpener opener_;

    QScrollArea* scroll_ = nullptr;
    CQMXMultiLineDisplay* listing_ = nullptr;
    CQMXMultiLineDisplay* second_ = nullptr;
    CKickTextButton* logfile_ = nullptr;
    toolkit::CTextLabel* status_ = nullptr;
};

}  // namespace nym
