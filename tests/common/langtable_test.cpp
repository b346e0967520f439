#include "common/langtable.h"

#include "fakelinkhost.h"
#include "paths/paths.h"
#include "testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <set>

namespace langtable_test {

// Writes a language file of the given bytes and opens tables on it.
class LangTableTest : public ::testing::Test {
protected:
    QString write(const QByteArray& bytes) {
        const QString name = QString("%1/lang-%2.txt").arg(testenv::root()).arg(++serial_);
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return name;
    }
    CLangTable table(const QByteArray& bytes, int mode) { return CLangTable(mode, {write(bytes)}); }

    static inline int serial_ = 0;
};

const QByteArray kFile = "LLS\r\n"
                         "#:title_error\t\"Error\" \"Fehler\"\r\n"
                         "#:title_inform \"Information\"\r\n"
                         "#:dlg_ok\n\"OK\"\n\"Gut\"\n";

TEST_F(LangTableTest, FirstAndSecondTexts) {
    CLangTable one = table(kFile, 1);
    EXPECT_EQ(one.Translate("#:title_error"), "Error");
    EXPECT_EQ(one.Translate("#:dlg_ok"), "OK");
    CLangTable two = table(kFile, 2);
    EXPECT_EQ(two.Translate("#:title_error"), "Fehler");
    EXPECT_EQ(two.Translate("#:dlg_ok"), "Gut");
    EXPECT_EQ(two.Mode(), 2);
    EXPECT_EQ(one.Translate("#:missing_key"), "");
}

TEST_F(LangTableTest, WrongHeaderOrMissingFileGivesNoTexts) {
    for (const QByteArray& bytes : {QByteArray("LL"), QByteArray("XLS\n#:dlg_ok \"OK\""),
                                    QByteArray("lls\n#:dlg_ok \"OK\"")}) {
        CLangTable t = table(bytes, 1);
        EXPECT_EQ(t.Mode(), 0);
        EXPECT_EQ(t.Translate("#:dlg_ok"), "");
    }
    CLangTable none(1, {testenv::root() + "/no-such-file.txt"});
    EXPECT_EQ(none.Mode(), 0);
    EXPECT_EQ(none.Translate("#:dlg_ok"), "");
}

TEST_F(LangTableTest, SecondOpenableFileIsTheFallback) {
    CLangTable t(1, {testenv::root() + "/no-such-file.txt", write(kFile)});
    EXPECT_EQ(t.Translate("#:title_inform"), "Information");
}

TEST_F(LangTableTest, AChangedFileIsReadAgain) {
    const QString name = write("LLS #:dlg_ok \"OK\"");
    const QString fallback = write("LLS #:dlg_ok \"Fallback\"");
    EXPECT_EQ(CLangTable(1, {name, fallback}).Translate("#:dlg_ok"), "OK");
    // The same length and the same second: what changed is still seen.
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("LLS #:dlg_ok \"Ja\"");
    f.close();
    EXPECT_EQ(CLangTable(1, {name, fallback}).Translate("#:dlg_ok"), "Ja");
    // A key looked up in the old text is looked up again in the new one.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("LLS #:title \"T\" #:dlg_ok \"Jawohl\"");
    f.close();
    EXPECT_EQ(CLangTable(1, {name, fallback}).Translate("#:dlg_ok"), "Jawohl");
    QFile::remove(name);
    EXPECT_EQ(CLangTable(1, {name, fallback}).Translate("#:dlg_ok"), "Fallback");
}

TEST_F(LangTableTest, OnlyTheFirstOccurrenceOfAKeyCounts) {
    // A longer key that begins with the wanted one stands first: the look-up fails.
    CLangTable t = table("LLS #:dlg_ok_all \"All\" #:dlg_ok \"OK\"", 1);
    EXPECT_EQ(t.Translate("#:dlg_ok"), "");
    EXPECT_EQ(t.Translate("#:dlg_ok_all"), "All");
    EXPECT_EQ(t.Translate("#:dlg_o"), ""); // only ever the beginning of a key
    // The key at the very end of the file has no text.
    EXPECT_EQ(table("LLS #:dlg_ok", 1).Translate("#:dlg_ok"), "");
}

TEST_F(LangTableTest, SecondModeFallsBackForGood) {
    CLangTable t = table(kFile, 2);
    EXPECT_EQ(t.Translate("#:title_inform"), "Information"); // one text only
    EXPECT_EQ(t.Mode(), 1);
    EXPECT_EQ(t.Translate("#:title_error"), "Error"); // first texts from now on
}

TEST_F(LangTableTest, EmptySelectedTextFallsBack) {
    const QByteArray bytes = "LLS #:a_key \"First\" \"\" #:b_key \"\" \"Second\" ";
    CLangTable two = table(bytes, 2);
    EXPECT_EQ(two.Translate("#:a_key"), "First");
    CLangTable one = table(bytes, 1);
    EXPECT_EQ(one.Translate("#:b_key"), ""); // mode 1 has nowhere to fall
    EXPECT_EQ(one.Mode(), 0);
    EXPECT_EQ(one.Translate("#:a_key"), "");
}

TEST_F(LangTableTest, EscapesAndLineSpanningTexts) {
    CLangTable t = table("LLS\n"
                         "#:quote \"Say #\"hello#\"\"\n"
                         "#:sharp \"No. ## 5\"\n"
                         "#:lines \"one\r\ntwo\"\n"
                         "#:here \"Here\"\n"
                         "#:cut \"begins #:here\" \"second\"\n",
                         1);
    EXPECT_EQ(t.Translate("#:quote"), "Say \"hello\"");
    EXPECT_EQ(t.Translate("#:sharp"), "No. # 5");
    EXPECT_EQ(t.Translate("#:lines"), "one\r\ntwo");
    EXPECT_EQ(t.Translate("#:here"), "Here");
    // "#:" inside a text ends the entry before its text closes: no text, and the mode drops.
    EXPECT_EQ(t.Translate("#:cut"), "");
    EXPECT_EQ(t.Mode(), 0);
}

TEST_F(LangTableTest, OnlyKeysAreTranslated) {
    CLangTable t = table("LLS #: \"bare\" #:a \"short\" dlg_ok \"plain\"", 1);
    for (const char* text : {"#:", "#:a", "dlg_ok", "", "title #:a"}) {
        QString s = text;
        EXPECT_FALSE(t.Lookup(s)) << text;
        EXPECT_EQ(s, text);
    }
    EXPECT_EQ(t.Mode(), 1);
}

TEST_F(LangTableTest, TextsAreWindows1252) {
    CLangTable t = table("LLS #:price \"\x80 5 \xE9t\xE9\"", 1);
    EXPECT_EQ(t.Translate("#:price"), QString::fromUtf8("€ 5 été"));
}

// TranslateKey keeps its translations for the process; each is what a table made for that one
// look-up gives (a key without a second text falls back alone), and a changed language file in
// the data folder is read again within the second the kept texts last.
TEST_F(LangTableTest, KeptTranslationsFollowTheFileAsFreshTablesWould) {
    const QString name = paths::dataPath(CLangTable::kFileName);
    const auto writeData = [&name](const QByteArray& bytes) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    writeData("LLS #:zz_one \"One\" #:zz_two \"Two\" \"Zwei\"");
    ASSERT_TRUE(linktest::PumpUntil([] { return TranslateKeyIn(1, "#:zz_one") == "One"; }));
    EXPECT_EQ(TranslateKeyIn(2, "#:zz_one"), "One");  // no second text: the first
    EXPECT_EQ(TranslateKeyIn(2, "#:zz_two"), "Zwei"); // the fallback did not stay
    EXPECT_EQ(TranslateKey("#:zz_two"), "Two");       // the application's mode 1
    EXPECT_EQ(TranslateKeyIn(1, "#:zz_three"), "");

    writeData("LLS #:zz_one \"Uno\" ");
    ASSERT_TRUE(linktest::PumpUntil([] { return TranslateKeyIn(1, "#:zz_one") == "Uno"; }));
    EXPECT_EQ(TranslateKeyIn(2, "#:zz_two"), "");

    // Gone: the built-in texts again.
    ASSERT_TRUE(QFile::remove(name));
    ASSERT_TRUE(linktest::PumpUntil([] { return TranslateKeyIn(1, "#:zz_one").isEmpty(); }));
    EXPECT_EQ(TranslateKeyIn(1, "#:title_error"),
              CLangTable(1, {QStringLiteral(":/text/") + CLangTable::kFileName})
                  .Translate("#:title_error"));
}

// The language file that comes with the program has an English text for every key the
// program's sources use, and those texts serve mode 2 as well.
TEST(LangFileTest, ShippedFileCoversEveryKeyInTheSources) {
    CLangTable shipped(1, {QStringLiteral(":/text/") + CLangTable::kFileName});
    ASSERT_EQ(shipped.Mode(), 1);
    std::set<QString> keys;
    const QRegularExpression keyPattern(R"re("(#:[A-Za-z0-9_]+)")re");
    QDirIterator it(QStringLiteral(TARVO_SOURCE_DIR "/console"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString source = QString::fromUtf8(f.readAll());
        for (const auto& m : keyPattern.globalMatch(source))
            keys.insert(m.captured(1));
    }
    ASSERT_FALSE(keys.empty());
    for (const QString& key : keys) {
        CLangTable one(1, {QStringLiteral(":/text/") + CLangTable::kFileName});
        EXPECT_FALSE(one.Translate(key).isEmpty()) << key.toStdString() << " has no text";
        CLangTable two(2, {QStringLiteral(":/text/") + CLangTable::kFileName});
        EXPECT_EQ(two.Translate(key), one.Translate(key)) << key.toStdString();
    }
}

// Each key has one line: a second line of a key would be dead, whichever one the table takes.
TEST(LangFileTest, ShippedFileNamesEachKeyOnce) {
    QFile f(QStringLiteral(":/text/") + CLangTable::kFileName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    std::set<QString> seen;
    const QRegularExpression keyLine(R"re(^(#:[A-Za-z0-9_]+)\s)re");
    for (const QByteArray& line : f.readAll().split('\n')) {
        const auto m = keyLine.match(QString::fromLatin1(line));
        if (m.hasMatch()) {
            EXPECT_TRUE(seen.insert(m.captured(1)).second) << m.captured(1).toStdString();
        }
    }
    EXPECT_FALSE(seen.empty());
}

} // namespace langtable_test
