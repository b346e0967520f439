// The background music channels by family and model, the list texts, and what the read and
// the dialog's OK send.

#include "request_fixture.h"

#include "common/langtable.h"
#include "features/gui/musicdlg.h"
#include "features/music.h"
#include "ui/captionbar.h"

#include <QComboBox>
#include <QPixmap>

#include <gtest/gtest.h>

namespace musictest {

using reqtest::FakeContext;
using reqtest::ToHex;

// Checks background music from the channel count per family and model up to the dialog that sends
// the choice. The requests take two forms: long-identifier systems get one packet with a kind and
// the channel, the others get the channel typed as programming keys followed by a closing key in a
// second packet. A fake context keeps the packets, which are compared as hex text.
constexpr int kFamily1 = 1;
constexpr int kFamily3 = 3;

// The rows include neighbouring models on purpose: 103 has 12 channels and 104 has 11, so a
// shifted limit would be noticed. Model 80 and model 0 both get the count of 9.
TEST(Music, ChannelsByFamilyThenModel) {
    const struct {
        int family;
        uint8_t model;
        int count;
    } cases[] = {
        {kFamily1, 16, 11}, // the family decides before the model
        {kFamily3, 16, 13}, {kFamily3, 17, 13}, {kFamily3, 48, 13}, {kFamily3, 49, 13},
        {2, 103, 12},       {2, 104, 11},       {kFamily3, 32, 10}, {kFamily3, 33, 10},
        {kFamily3, 80, 9},  {kFamily3, 0, 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(music::ChannelCount(c.family, c.model), c.count)
            << "family " << c.family << " model " << int(c.model);
}

TEST(Music, ListTextsAndProgrammingKeys) {
    // Stands in for the translation and returns the key without its two-character prefix, so the
    // expected texts do not depend on a language table.
    const auto echo = [](const QString& key) {
        return key.mid(2);
    };
    EXPECT_EQ(music::ChannelText(0, echo), "dlg_music_channel 0 (dlg_music_nomusic)");
    EXPECT_EQ(music::ChannelText(7, echo), "dlg_music_channel 7");
    // The channel is padded to two digits behind a prefix that depends on the family: 5 gives P73
    // and 05 for family 1, T075 and 05 for family 3.
    EXPECT_EQ(music::KeyText(kFamily1, 5), "P7305");
    EXPECT_EQ(music::KeyText(kFamily3, 5), "T07505");
    EXPECT_EQ(music::KeyText(kFamily3, 12), "T07512");
}

TEST(Music, RequestsOfTheReadAndTheSet) {
    // In the key packets the third byte counts the two identifier bytes and the keys, so six keys
    // give 08 and the single closing key 03. Digits 1 to 9 are sent as 90 to 98 and 0 as 99.
    const struct {
        const char* name;
        uint16_t systemType;
        uint8_t model;
        int channel; // -1: the read
        std::vector<std::string> sent;
    } cases[] = {
        {"read", 16, 16, -1, {"49 02 12 34"}},
        {"long-id read: kind 0, no channel", 103, 103, -1, {"49 02 00 00 12 34 00"}},
        {"long-id set: kind 10 and the channel", 103, 103, 5, {"49 02 00 00 12 34 10 05"}},
        // Channel 12 on model 16: T 0 7 5 1 2, then H.
        {"family 3 keys", 16, 16, 12, {"91 00 08 12 34 63 99 96 94 90 91", "91 00 03 12 34 6C"}},
        // P 7 3 0 5, then V.
        {"family 1 keys", 64, 84, 5, {"91 00 07 12 34 6D 96 92 99 94", "91 00 03 12 34 6E"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeContext context;
        context.systemType = c.systemType;
        // The result tells success and is not a packet count: it is 1 even where two packets go
        // out.
        const int sent = c.channel < 0 ? music::SendRead(context)
                                       : music::SendChannel(context, c.model, c.channel);
        EXPECT_EQ(sent, 1);
        std::vector<std::string> hex;
        for (const auto& packet : context.link.sent)
            hex.push_back(ToHex(packet));
        EXPECT_EQ(hex, c.sent);
    }
}

// The closing key follows only when the first packet went out; otherwise it would arrive without
// the keys it belongs to.
TEST(Music, ClosedLinkSendsNoClosingKey) {
    FakeContext context;
    context.linkOpen = false;
    EXPECT_FALSE(music::SendChannel(context, 16, 3));
    EXPECT_TRUE(context.link.sent.empty());
}

TEST(MusicDialog, ListsTheFamilysChannelsAndSendsTheChoice) {
    FakeContext context;
    context.systemType = reqtest::kFamily1Type;
    CMusicDlg dialog(context, 84);
    QComboBox* list = dialog.Channels();
    ASSERT_EQ(list->count(), 11);
    EXPECT_EQ(list->itemText(0), TranslateKey("#:dlg_music_channel") + " 0 (" +
                                     TranslateKey("#:dlg_music_nomusic") + ")");
    // A reported channel selects the entry of the same index, since the list starts with channel
    // 0. It sends nothing by itself.
    dialog.SetChannel(4);
    EXPECT_EQ(list->currentIndex(), 4);
    list->setCurrentIndex(5);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Two packets, the keys P7305 for the chosen channel 5 and the closing key. The earlier
    // reported channel 4 is not sent.
    ASSERT_EQ(context.link.sent.size(), 2u);
    EXPECT_EQ(ToHex(context.link.sent[0]), "91 00 07 12 34 6D 96 92 99 94");
}

TEST(MusicDialog, AReportedChannelOutsideTheListChoosesNothing) {
    FakeContext context;
    CMusicDlg dialog(context, 80); // nine channels
    // Nine channels are numbered 0 to 8, so 9 is the first one outside.
    dialog.SetChannel(9);
    EXPECT_EQ(dialog.Channels()->currentIndex(), -1);
    dialog.accept(); // no channel: nothing is sent and the dialog stays
    EXPECT_TRUE(context.link.sent.empty());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.reject();
    EXPECT_TRUE(context.link.sent.empty());
}

// The dialog as an operator sees it: the wide title band, the list inside its group, the buttons
// inside the window. With TARVO_DOCS_DIR set the picture is saved there as music.png (the
// README shows it).
TEST(MusicDialog, Picture) {
    FakeContext context;
    CMusicDlg dialog(context, 16);
    dialog.SetChannel(0);
    dialog.show();
    const auto* caption = dialog.findChild<CCaptionBar*>("caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->width(), 214);
    for (const QWidget* w : dialog.findChildren<QWidget*>()) {
        if (w->isVisible()) {
            EXPECT_TRUE(dialog.rect().contains(w->geometry())) << w->objectName().toStdString();
        }
    }
    const QPixmap picture = dialog.grab();
    if (const QByteArray dir = qgetenv("TARVO_DOCS_DIR"); !dir.isEmpty()) {
        EXPECT_TRUE(picture.save(QString::fromUtf8(dir) + "/music.png"));
    }
}

} // namespace musictest
