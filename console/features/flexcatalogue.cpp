/*
 * Builds the choices for a programmable key from two tables keyed by PBX model, fixed type codes
 * and a names file. BuildTypeCatalogue fills the slots: number ranges come from one table, page
 * zones from the other, and station programs from text that LoadStationProgramNames reads and
 * ParseStationProgramNames checks. Labels are translated during the build, so a catalogue keeps
 * the language of that moment. The look-ups at the end work on the catalogue or type the caller
 * hands in.
 */
#include "features/flexcatalogue.h"

#include "common/codepage.h"
#include "common/langtable.h"
#include "paths/paths.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <algorithm>

namespace flexcatalogue {

namespace {

constexpr char kNamesFile[] = "nrvflexbtn.txt";
constexpr char kBuiltInNames[] = ":/text/nrvflexbtn.txt";

// Model codes of one table row; unused places hold 0, which is no model.
using Models = std::array<uint8_t, 7>;

// The numbered ranges of one group of PBX models.
struct ModelRanges {
    Models models;
    int32_t coLineMax;
    int32_t coGroupMax;
    int32_t stationSpeedMax;
    int32_t systemSpeedMin;
    int32_t systemSpeedMax;
    int32_t parkMax;
    int32_t doorOpenerMax;
    int32_t huntMax;
    int32_t huntMaxE5; // with the version flag
};

// A model missing here gets its range types without a range, not with a default one.
const ModelRanges kRanges[] = {
    {{16, 17}, 200, 72, 99, 2000, 4999, 19, 7, 48, 48},
    {{32, 33}, 40, 24, 99, 2000, 3499, 10, 6, 15, 15},
    {{48, 49}, 400, 72, 99, 2000, 6999, 19, 7, 48, 48},
    {{64}, 200, 72, 99, 2000, 4999, 19, 4, 48, 48},
    {{65, 85, 86}, 42, 20, 19, 200, 999, 10, 2, 40, 40},
    {{80, 81}, 8, 8, 99, 2000, 2499, 8, 2, 10, 10},
    {{82, 96}, 36, 24, 99, 2000, 2499, 10, 4, 10, 10},
    {{83}, 16, 8, 99, 200, 299, 8, 2, 10, 10},
    {{84}, 400, 72, 99, 2000, 7950, 99, 4, 48, 48},
    {{97}, 600, 200, 23999, 20000, 39999, 200, 4, 200, 200},
    {{98, 99}, 42, 20, 1, 200, 299, 10, 1, 40, 50},
    {{100}, 42, 20, 1, 200, 299, 10, 2, 40, 50},
    {{101}, 200, 72, 1, 200, 799, 19, 2, 48, 70},
    {{102}, 400, 72, 1, 200, 799, 99, 2, 48, 70},
    {{105}, 600, 200, 23999, 20000, 31999, 200, 4, 200, 200},
};

// The page zones of one group of models.
struct PageZones {
    Models models;
    int internal;
    int external;
    bool allExternal; // whether the list has the all-external choice
};

// The grouping differs from kRanges: 84 shares a row with 64 here but not there. Both tables cover
// the same models; one added to kRanges alone would get ranges but an empty page-zone list.
const PageZones kPageZones[] = {
    {{16, 17, 48, 49}, 35, 3, true},
    {{32, 33}, 15, 3, true},
    {{64, 84, 101, 102}, 35, 2, true},
    {{65, 85, 86, 100}, 10, 2, true},
    {{80, 81, 82, 83, 96, 98, 99}, 10, 1, false},
    {{97, 105}, 100, 2, true},
};

template <class Row, size_t N> const Row* RowOf(const Row (&table)[N], uint8_t model) {
    // Model 0 has to be turned away first: it would match the zero padding of the first row and
    // pass for model 16.
    if (model == 0)
        return nullptr;
    for (const Row& row : table)
        if (std::find(row.models.begin(), row.models.end(), model) != row.models.end())
            return &row;
    return nullptr;
}

QString Tr(const char* key) {
    return TranslateKey(QString::fromLatin1(key));
}

FlexBtnType Slot(int32_t code, const char* key, FlexDataKind kind) {
    FlexBtnType t;
    t.code = code;
    t.label = Tr(key);
    t.kind = kind;
    return t;
}

// With `known` false both bounds stay -1 whatever is passed. Without that test a type starting at
// 1 would get the bounds 1 and -1, and HasRange would report a range.
FlexBtnType RangeSlot(int32_t code, const char* key, int32_t minimum, int32_t maximum, bool known) {
    FlexBtnType t = Slot(code, key, FlexDataKind::Range);
    if (known) {
        t.minimum = minimum;
        t.maximum = maximum;
    }
    return t;
}

// Codes run on from 1 without gaps, so the order of the calls to add decides them. Model 32 gives
// internal zones 1 to 15, all internal 16, external 17 to 19, all external 20 and all zones 21.
// Model 80 has no all-external entry: after internal 1 to 10 come 11, 12 and 13. An unknown model
// gets an empty list.
std::vector<FlexBtnChoice> PageZoneChoices(uint8_t model) {
    std::vector<FlexBtnChoice> choices;
    const PageZones* zones = RowOf(kPageZones, model);
    if (!zones)
        return choices;
    auto add = [&](const QString& label) {
        choices.push_back({int32_t(choices.size() + 1), label});
    };
    const QString internal = Tr("#:flexbtn_item_internalpage");
    const QString external = Tr("#:flexbtn_item_externalpage");
    for (int k = 1; k <= zones->internal; ++k)
        add(internal + QString::number(k));
    add(Tr("#:flexbtn_item_internalall"));
    for (int k = 1; k <= zones->external; ++k)
        add(external + QString::number(k));
    if (zones->allExternal)
        add(Tr("#:flexbtn_item_externalall"));
    add(Tr("#:flexbtn_item_allpage"));
    return choices;
}

// The code token of a names line as a number: optional sign, then digits only.
std::optional<int32_t> CodeOf(const QString& token) {
    bool ok = false;
    const int value = token.toInt(&ok, 10);
    // toInt skips blanks before a number, hence the test on the first character. A number beyond
    // 32 bits fails in toInt and so counts as malformed.
    if (!ok || token.isEmpty() || token.front().isSpace())
        return std::nullopt;
    return value;
}

bool IsSeparator(QChar c) {
    return c == u'\t' || c == u' ';
}

} // namespace

std::optional<std::vector<FlexBtnChoice>> ParseStationProgramNames(QByteArrayView text) {
    if (text.size() > kMaxNamesFileBytes || text.contains('\0'))
        return std::nullopt;
    std::vector<FlexBtnChoice> choices(kStationProgramChoices);
    const QList<QByteArray> lines = QByteArray(text.data(), text.size()).split('\n');
    int used = 0;
    // Reading stops once all places are taken, so a bad line after the 39th does not reject the
    // text.
    for (qsizetype i = 0; i < lines.size() && used < kStationProgramChoices; ++i) {
        // The text's last line break ends a line; it starts none.
        if (i + 1 == lines.size() && lines[i].isEmpty())
            break;
        QByteArray raw = lines[i];
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QString line = DecodeCodePage(raw).trimmed();
        qsizetype end = 0;
        while (end < line.size() && !IsSeparator(line[end]))
            ++end;
        const QString token = line.left(end).remove(u'"');
        FlexBtnChoice& choice = choices[size_t(used++)];
        if (line.isEmpty()) {
            choice.code = 0; // a blank line takes its place with nothing in it
            continue;
        }
        const std::optional<int32_t> code = CodeOf(token);
        // One bad code rejects the whole text, so no partly filled list gets out.
        if (!code)
            return std::nullopt;
        choice.code = *code;
        // In "12" TAB TAB Door TAB x, with the quotes in the text, the code ends at 4, from moves
        // from 5 to 6 and the label is Door. Only TABs are skipped: of two spaces after a code,
        // the second stays at the front of the label. A code alone puts from past the end and
        // leaves the label empty.
        qsizetype from = end + 1; // past the one separator that ended the code
        while (from < line.size() && line[from] == u'\t')
            ++from;
        if (from < line.size()) {
            const qsizetype tab = line.indexOf(u'\t', from);
            choice.label = line.mid(from, tab < 0 ? -1 : tab - from).remove(u'"');
        }
    }
    return choices;
}

// The result has 39 entries in each case: if even the built-in text cannot be used, they all hold
// code -1. An empty path goes straight to the built-in text.
std::vector<FlexBtnChoice> LoadStationProgramNames(const QString& file) {
    auto read = [](const QString& path) -> std::optional<std::vector<FlexBtnChoice>> {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        // One byte more than the bound tells an over-long file from one at the bound.
        const QByteArray text = f.read(kMaxNamesFileBytes + 1);
        return ParseStationProgramNames(text);
    };
    if (!file.isEmpty())
        if (auto names = read(file))
            return *names;
    if (auto names = read(QString::fromLatin1(kBuiltInNames)))
        return *names;
    return std::vector<FlexBtnChoice>(kStationProgramChoices);
}

QString DefaultNamesFile() {
    return paths::dataPath(QString::fromLatin1(kNamesFile));
}

Catalogue BuildTypeCatalogue(int family, uint8_t model, bool versionE5, const QString& namesFile) {
    using K = FlexDataKind;
    const bool stationFamily = family == 1 || family == 2;
    const ModelRanges* r = RowOf(kRanges, model);
    const bool known = r != nullptr;
    // Takes the place of a missing row so that the lines below can read m without a null test;
    // RangeSlot ignores its numbers because known is false.
    const ModelRanges none{{}, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    const ModelRanges& m = known ? *r : none;

    // Slot positions do not follow the type codes (c[8] holds code 118), so a code has to go
    // through FindByCode and cannot serve as an index.
    Catalogue c;
    c[0] = Slot(1, "#:flexbtn_item_userbtn", K::None);
    c[1] = RangeSlot(2, "#:flexbtn_item_cobtn", 1, m.coLineMax, known);
    c[2] = RangeSlot(3, "#:flexbtn_item_cogrp", 1, m.coGroupMax, known);
    c[3] = Slot(4, "#:flexbtn_item_loop", K::None);
    c[4] = Slot(kTypeStation, "#:flexbtn_item_stnno", K::Station);
    c[5] =
        Slot(kTypeStationProgram, "#:flexbtn_item_stnpgmbtn", stationFamily ? K::Station : K::List);
    if (!stationFamily)
        c[5].choices = LoadStationProgramNames(namesFile);
    c[6] = RangeSlot(7, "#:flexbtn_item_stnspeed", 0, m.stationSpeedMax, known);
    c[7] = RangeSlot(8, "#:flexbtn_item_sysspeed", m.systemSpeedMin, m.systemSpeedMax, known);
    c[8] = RangeSlot(118, "#:flexbtn_item_callpark", 1, m.parkMax, known);
    c[9] = RangeSlot(107, "#:flexbtn_item_dooropen", 1, m.doorOpenerMax, known);
    c[10] = RangeSlot(17, "#:flexbtn_item_hunt", 1, versionE5 ? m.huntMaxE5 : m.huntMax, known);
    c[11] = Slot(68, "#:flexbtn_item_pagezone", K::List);
    c[11].choices = PageZoneChoices(model);
    c[12] = Slot(51, "#:flexbtn_item_pickup", K::List);
    c[12].choices = {{0, Tr("#:flexbtn_item_directpickup")}, {1, Tr("#:flexbtn_item_grppickup")}};
    c[13] = Slot(74, "#:flexbtn_item_alarmreset", K::None);
    c[14] = Slot(72, "#:flexbtn_item_meetmepage", K::None);
    c[15] = Slot(53, "#:flexbtn_item_una", K::None);
    c[16] = Slot(141, "#:flexbtn_item_universecancel", K::None);
    c[17] = Slot(10, "#:flexbtn_item_netdss", K::Station);
    if (stationFamily) {
        // These families have no MSN loop button; slot 19 stays empty.
        c[18] = Slot(kTypeNotAssigned, "#:flexbtn_item_notassign", K::None);
    } else {
        c[18] = Slot(11, "#:flexbtn_item_msn_loop", K::Station);
        c[19] = Slot(kTypeNotAssigned, "#:flexbtn_item_notassign", K::None);
    }
    return c;
}

// The pointer leads into the caller's catalogue and must not outlive it. Code -1 matches a slot
// left empty, such as the last one on families 1 and 2.
const FlexBtnType* FindByCode(const Catalogue& catalogue, int32_t code) {
    for (const FlexBtnType& t : catalogue)
        if (t.code == code)
            return &t;
    return nullptr;
}

int IndexOfLabel(const Catalogue& catalogue, const QString& label) {
    for (int i = 0; i < kSlots; ++i)
        if (catalogue[size_t(i)].label == label)
            return i;
    return -1;
}

// In a station-program list 0 can find a blank line and -1 an unfilled place, as these codes are
// compared like the others.
const FlexBtnChoice* FindChoice(const FlexBtnType& type, int32_t code) {
    for (const FlexBtnChoice& c : type.choices)
        if (c.code == code)
            return &c;
    return nullptr;
}

int IndexOfChoiceLabel(const FlexBtnType& type, const QString& label) {
    for (size_t i = 0; i < type.choices.size(); ++i)
        if (type.choices[i].label == label)
            return int(i);
    return -1;
}

} // namespace flexcatalogue
