// The administrator lock of the guarded commands: the setting, the PBX's password, the prompt.

#include "session/adminlock.h"

#include <gtest/gtest.h>

namespace {

// Answers the prompt from preset fields and counts the questions. A cancelled prompt returns false
// before touching password, so the caller's string keeps its value.
class ScriptedPrompt : public IAdminPasswordPrompt {
public:
    bool AskAdminPassword(int maxLength, QString& password) override {
        ++asked;
        lastMaxLength = maxLength;
        if (cancel)
            return false;
        password = typed;
        return true;
    }
    QString typed;
    bool cancel = false;
    int asked = 0;
    int lastMaxLength = 0;
};

} // namespace

TEST(AdminLock, DecisionTable) {
    using adminlock::Result;
    struct Case {
        bool lockOn;
        QString pbx;
        QString typed;
        bool cancel;
        Result result;
        // How often the prompt must have been called: 0 for a switched-off lock or an empty PBX
        // password, otherwise 1.
        int asked;
    };
    const std::vector<Case> cases = {
        {false, "1234", "", false, Result::Passed, 0}, // lock off: no question
        {false, "", "", false, Result::Passed, 0},
        {true, "1234", "1234", false, Result::Passed, 1},
        {true, "1234", "1243", false, Result::Mismatch, 1},
        {true, "1234", "123", false, Result::Mismatch, 1},
        {true, "1234", "1234 ", false, Result::Passed, 1},   // a pasted blank does not count
        {true, "1234", "01234", false, Result::Mismatch, 1}, // a leading zero does
        {true, "1234", "", false, Result::Mismatch, 1},
        {true, "1234", "1234", true, Result::Cancelled, 1},
        {true, "", "", false, Result::NoPassword, 0}, // an empty password unlocks nothing
    };
    for (const Case& c : cases) {
        ScriptedPrompt prompt;
        prompt.typed = c.typed;
        prompt.cancel = c.cancel;
        // The scripted prompt does not cut its answer to the limit of 4: "1234 " and "01234"
        // arrive with five characters, and Check itself must pass the first and reject the second.
        EXPECT_EQ(adminlock::Check(c.lockOn, c.pbx, 4, prompt), c.result)
            << c.pbx.toStdString() << "/" << c.typed.toStdString();
        EXPECT_EQ(prompt.asked, c.asked);
    }
    EXPECT_EQ(adminlock::MessageKey(Result::Mismatch), "#:error_msg_mismatch_adm_password");
    EXPECT_EQ(adminlock::MessageKey(Result::NoPassword), "#:error_msg_no_adm_password");
    // A cancelled prompt has no message, so a caller must expect an empty key.
    EXPECT_TRUE(adminlock::MessageKey(Result::Cancelled).isEmpty());
}

TEST(AdminLock, CompareAndLimit) {
    // Length counts as well as content: "00420" differs from "0042" though its first four
    // characters match. Two empty strings are equal, so refusing an empty PBX password is left to
    // Check and its NoPassword result.
    EXPECT_TRUE(adminlock::ConstantTimeEquals("", ""));
    EXPECT_TRUE(adminlock::ConstantTimeEquals("0042", "0042"));
    EXPECT_FALSE(adminlock::ConstantTimeEquals("0042", "00420"));
    EXPECT_FALSE(adminlock::ConstantTimeEquals("0042", "0043"));
    EXPECT_FALSE(adminlock::ConstantTimeEquals("", "0"));
    EXPECT_EQ(adminlock::MaxLength(16), 4);   // family 3
    EXPECT_EQ(adminlock::MaxLength(64), 12);  // family 1
    EXPECT_EQ(adminlock::MaxLength(103), 12); // family 2
}
