/*
 * Drives db::Recordset against a real in-memory database that the fixture rebuilds for each test,
 * so no test sees another's rows. The tests open a recordset on a table, walk it with the move and
 * find calls, and change rows through addNew or edit, setValue and update. Most checks depend on
 * where the current row stands after a call, so the order of the statements matters. Some results
 * are also read with plain SQL to show that a change reached the table itself.
 */
#include "db/database.h"
#include "db/recordset.h"

#include <gtest/gtest.h>

namespace db_recordset_test {

// A small table in a private in-memory database: five people in storage order.
class DbRecordsetTest : public ::testing::Test {
protected:
    void SetUp() override {
        d.open(":memory:");
        // NAME and PHONE compare without regard to case, which the later 'BOB' and 'frank' lookups
        // rely on. NOTE has no default, so a row that doesn't set it holds null.
        d.executeScript("CREATE TABLE People (NAME TEXT COLLATE JETNOCASE DEFAULT '',"
                        " PHONE TEXT COLLATE JETNOCASE DEFAULT '', NOTE TEXT);");
        // PHONE ends in the length of the name: Carol and alice share 555-5, Bob and Eve share
        // 555-3, and Dave has 555-4.
        for (const char* n : {"Carol", "alice", "Bob", "Dave", "Eve"})
            d.execute("INSERT INTO People (NAME, PHONE) VALUES (?, ?)",
                      {QString(n), QString("555-%1").arg(QString(n).size())});
    }
    // The NAME of every row, walking the recordset forwards from the first row.
    QStringList names(db::Recordset& rs) {
        // The walk leaves the recordset past its last row, so a caller must move before it reads a
        // field again.
        QStringList out;
        for (rs.moveFirst(); !rs.isEOF(); rs.moveNext())
            out << rs.text("name");
        return out;
    }
    db::Database d;
};

TEST_F(DbRecordsetTest, OpensFiltersSortsAndMoves) {
    db::Recordset rs(d);
    EXPECT_FALSE(rs.isOpen());
    EXPECT_THROW(rs.moveFirst(), db::Error);
    rs.open("People");
    EXPECT_EQ(rs.fieldCount(), 3);
    EXPECT_EQ(rs.fieldName(1), "PHONE");
    EXPECT_EQ(rs.recordCount(), 5);
    EXPECT_EQ(rs.text("NAME"), "Carol"); // stands on the first row
    EXPECT_FALSE(rs.isBOF());
    EXPECT_EQ(names(rs), QStringList({"Carol", "alice", "Bob", "Dave", "Eve"}));
    EXPECT_TRUE(rs.isEOF());
    EXPECT_FALSE(rs.hasCurrent());
    EXPECT_THROW(rs.value("NAME"), db::Error);
    rs.moveNext(); // stays after the end
    EXPECT_TRUE(rs.isEOF());
    // The end is a position behind the last row, so one step back lands on Eve. The beginning
    // works the same way: a step forward from it gives Carol.
    rs.movePrev();
    EXPECT_EQ(rs.text("NAME"), "Eve");
    rs.moveFirst();
    rs.movePrev();
    EXPECT_TRUE(rs.isBOF());
    rs.moveNext();
    EXPECT_EQ(rs.text("NAME"), "Carol");
    rs.moveLast();
    EXPECT_EQ(rs.text("NAME"), "Eve");
    EXPECT_FALSE(rs.isNull("PHONE"));
    EXPECT_TRUE(rs.isNull("NOTE"));
    // A null reads as empty text, so only isNull tells it apart from an empty string.
    EXPECT_EQ(rs.text("NOTE"), "");
    EXPECT_THROW(rs.value("NOSUCH"), db::Error);

    rs.close();
    // A sort set while closed holds for the next open. Names containing an e are alice, Dave and
    // Eve, here in descending order.
    rs.setSort("NAME DESC");
    rs.open("People", "NAME LIKE ?", {"*e*"});
    EXPECT_EQ(names(rs), QStringList({"Eve", "Dave", "alice"}));
    rs.setFilter("NAME = ?", {"BOB"});
    rs.requery();
    EXPECT_EQ(names(rs), QStringList({"Bob"}));
    rs.close(); // filter and sort end with the opening
    rs.open("People");
    EXPECT_EQ(rs.recordCount(), 5);

    rs.close();
    rs.open("People", "NAME = ?", {"nobody"});
    // An empty result stands at both ends at once, and moving in it does nothing rather than
    // throw.
    EXPECT_TRUE(rs.isBOF());
    EXPECT_TRUE(rs.isEOF());
    EXPECT_EQ(rs.recordCount(), 0);
    rs.moveNext();
    rs.moveLast();
    EXPECT_TRUE(rs.isEOF());

    db::Recordset missing(d);
    EXPECT_THROW(missing.open("Nowhere"), db::Error);
    EXPECT_FALSE(missing.isOpen());
}

TEST_F(DbRecordsetTest, FindsInListOrder) {
    db::Recordset rs(d);
    // The filter and its parameters are empty; the fourth argument is the sort.
    rs.open("People", {}, {}, "NAME");
    ASSERT_EQ(names(rs), QStringList({"alice", "Bob", "Carol", "Dave", "Eve"}));
    ASSERT_TRUE(rs.findFirst("NAME LIKE ?", {"*e"}));
    EXPECT_EQ(rs.text("NAME"), "alice");
    ASSERT_TRUE(rs.findNext("NAME LIKE ?", {"*e"}));
    EXPECT_EQ(rs.text("NAME"), "Dave");
    ASSERT_TRUE(rs.findNext("NAME LIKE ?", {"*e"}));
    EXPECT_EQ(rs.text("NAME"), "Eve");
    EXPECT_FALSE(rs.findNext("NAME LIKE ?", {"*e"}));
    EXPECT_EQ(rs.text("NAME"), "Eve"); // no move on failure
    ASSERT_TRUE(rs.findPrev("NAME LIKE ?", {"*e"}));
    EXPECT_EQ(rs.text("NAME"), "Dave");
    // Carol and alice both have 555-5. By name Carol comes last, whereas storage order would have
    // given alice.
    ASSERT_TRUE(rs.findLast("PHONE = ?", {"555-5"}));
    EXPECT_EQ(rs.text("NAME"), "Carol");
    EXPECT_FALSE(rs.findFirst("NAME = ?", {"zed"}));
    // A malformed pattern matches nothing, while an unknown column is an error.
    EXPECT_FALSE(rs.findFirst("NAME LIKE ?", {"[unclosed"}));
    EXPECT_THROW(rs.findFirst("NOSUCH = 1"), db::Error);
}

TEST_F(DbRecordsetTest, AddsEditsAndDeletes) {
    db::Recordset rs(d);
    rs.open("People");
    EXPECT_THROW(rs.setValue("NAME", "x"), db::Error); // neither addNew nor edit
    EXPECT_THROW(rs.update(), db::Error);

    rs.moveNext(); // alice
    rs.addNew();
    rs.setValue("NAME", "Frank");
    rs.update();
    EXPECT_EQ(rs.text("NAME"), "alice"); // the current row stays
    EXPECT_EQ(rs.recordCount(), 6);
    rs.moveLast();
    EXPECT_EQ(rs.text("NAME"), "Frank");
    EXPECT_EQ(rs.text("PHONE"), ""); // the table's default
    EXPECT_TRUE(rs.isNull("NOTE"));

    rs.edit();
    rs.setValue("phone", "777");
    rs.setNull("NAME");
    EXPECT_EQ(rs.text("PHONE"), "777"); // the edit buffer reads back
    // Cancelling drops both buffered changes, so NAME is still Frank for the lookup below.
    rs.cancelUpdate();
    EXPECT_EQ(rs.text("PHONE"), "");
    rs.edit();
    rs.setValue("PHONE", "777");
    rs.setNull("NOTE");
    rs.update();
    EXPECT_EQ(rs.text("PHONE"), "777");
    EXPECT_EQ(d.scalar("SELECT PHONE FROM People WHERE NAME = 'frank'").toString(), "777");

    // Delete in the middle: no current row until the next move, which reaches the follower.
    rs.moveFirst();
    rs.moveNext();
    rs.deleteCurrent();
    EXPECT_FALSE(rs.hasCurrent());
    EXPECT_THROW(rs.text("NAME"), db::Error);
    EXPECT_THROW(rs.deleteCurrent(), db::Error);
    rs.moveNext();
    EXPECT_EQ(rs.text("NAME"), "Bob");
    rs.deleteCurrent();
    // alice and Bob are both gone, so the step back passes over alice's place to Carol.
    rs.movePrev();
    EXPECT_EQ(rs.text("NAME"), "Carol");
    EXPECT_EQ(names(rs), QStringList({"Carol", "Dave", "Eve", "Frank"}));

    // Deleting every row from the first leaves an empty set.
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext())
        rs.deleteCurrent();
    EXPECT_EQ(d.scalar("SELECT count(*) FROM People").toInt(), 0);
    rs.requery();
    EXPECT_TRUE(rs.isBOF() && rs.isEOF());
    rs.addNew();
    rs.update(); // every field unset: the defaults
    rs.requery();
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("NAME"), "");
}

TEST_F(DbRecordsetTest, SeesChangesOfOtherRecordsets) {
    // Both recordsets share one connection. The first is opened before the changes and not
    // requeried, so what it shows below comes from its own moves.
    db::Recordset a(d), b(d);
    a.open("People");
    b.open("People");
    b.moveNext();
    b.edit();
    b.setValue("NAME", "Alicia");
    b.update();
    b.moveNext();
    b.deleteCurrent(); // Bob goes
    a.moveNext();
    EXPECT_EQ(a.text("NAME"), "Alicia"); // read afresh
    a.moveNext();
    EXPECT_EQ(a.text("NAME"), "Dave"); // Bob is skipped
    EXPECT_EQ(a.recordCount(), 4);
    EXPECT_FALSE(a.findFirst("NAME = ?", {"Bob"}));

    // A failed update keeps the edit, so it can be corrected or cancelled.
    d.executeScript("CREATE TABLE Short (A TEXT CHECK (length(A) <= 3));");
    db::Recordset s(d);
    s.open("Short");
    s.addNew();
    s.setValue("A", "toolong");
    EXPECT_THROW(s.update(), db::Error);
    EXPECT_EQ(s.editMode(), db::Recordset::EditMode::AddNew);
    s.setValue("A", "ok");
    s.update();
    // Adding a row doesn't move to it; the requery puts the recordset on the first row, here the
    // new one.
    s.requery();
    EXPECT_EQ(s.text("A"), "ok");
}

} // namespace db_recordset_test
