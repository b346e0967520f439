/*
 * Shows the music channels that suit the connected system in a non-editable list and sends the
 * picked one on OK. The constructor fills the list from the system family and the model,
 * SetChannel marks the channel in use, and accept takes the list position as the channel number.
 * They share one rule: item i is channel i, and index -1 means that no channel is chosen.
 */
#include "features/gui/musicdlg.h"

#include "common/langtable.h"
#include "common/shared.h"
#include "features/music.h"
#include "pbxlink/link/linkcontext.h"
#include "ui/captionbar.h"
#include "ui/resourceimage.h"
#include "ui/skinbutton.h"

#include <QComboBox>
#include <QGroupBox>

namespace musicdlg {
constexpr int kWidth = 278;
constexpr int kHeight = 161;
constexpr int kTitleSubKind = 8;
// The music dialog's title band is wider than the others'.
constexpr int kWideBand = 325;
} // namespace musicdlg

CMusicDlg::CMusicDlg(IRequestContext& requests, uint8_t model, QWidget* parent)
    : CFeatureDlg(musicdlg::kTitleSubKind, musicdlg::kWidth, musicdlg::kHeight, parent),
      requests_(requests), model_(model) {
    setObjectName(QStringLiteral("269"));
    // The title band's title: families 1 and 2 call it otherwise.
    setWindowTitle(TranslateKey(
        caption::TitleKey(17, musicdlg::kTitleSubKind, SystemFamilyOf(requests.SystemType()))));
    // Without the picture the title band keeps the geometry the base class gave it.
    if (const QImage band = resourceImage(musicdlg::kWideBand); !band.isNull())
        Caption()->setGeometry(QRect(QPoint(0, 0), band.size()));
    Group(1142, "#:dlg_music_select")->setGeometry(14, 38, 250, 70);
    channels_ = new QComboBox(this);
    channels_->setObjectName(QString::number(kIdChannel));
    channels_->setEditable(false);
    channels_->setGeometry(30, 64, 218, 24);
    const int count = music::ChannelCount(SystemFamilyOf(requests.SystemType()), model);
    for (int i = 0; i < count; ++i)
        channels_->addItem(music::ChannelText(i, TranslateKey));
    // Qt selects the first item as soon as an empty combo box gets one; this undoes it, so that
    // channel 0 does not look chosen before SetChannel runs.
    channels_->setCurrentIndex(-1);

    auto* ok = Button(kIdOk, "#:dlg_ok");
    ok->setGeometry(108, 122, 75, 26);
    auto* cancel = Button(kIdCancel, "#:dlg_cancel");
    cancel->setGeometry(189, 122, 75, 26);
    connect(ok, &QPushButton::clicked, this, &CMusicDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CMusicDlg::reject);
    channels_->setFocus();
}

void CMusicDlg::SetChannel(int channel) {
    // With 4 channels, 3 is selected, while 4 and -1 both clear the selection.
    channels_->setCurrentIndex(channel >= 0 && channel < channels_->count() ? channel : -1);
}

void CMusicDlg::accept() {
    const int channel = channels_->currentIndex();
    // Without a channel chosen there is nothing to set.
    if (channel < 0)
        return;
    music::SendChannel(requests_, model_, channel);
    CFeatureDlg::accept();
}
