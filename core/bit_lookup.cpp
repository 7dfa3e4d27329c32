#include "bit_lookup.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "s7/integers.h"

namespace tavrino {

// The rules that name one bit are compared by byte and bit, not by the typed
// text, so 087.4 and " 86.1" find the same meaning as 87.4 and 86.1.
constexpr std::array<BitMeaningRule, 71> BitMeaningRules{{
    ByteRange(130, 193, "Einrichtbild1 -> Endlagen", "Endlagen"),
    ByteRange(198, 261, "Einrichtbild1 -> Freigabepfeile", "Freigabepfeile"),
    ByteRange(194, 195, "Einrichtbild1 -> Zeiger Gruppe", "Zeiger_Gruppe"),
    ByteRange(79, 80, "Einrichtzeile BCD-codiert (DB59.DBW79)", "Einrichtzeile"),
    ByteRange(1780, 1791, "Einschaltbedingungen -> Endlagen", "Einschaltbedingungen"),
    ByteRange(262, 293, "Störungen (Nr 1..256)", "Stoerungen"),
    ByteRange(94, 125, "Störungen: Erstfehler(Nr 1..256)", "Erstfehler"),
    ByteRange(4000, 4063, "Störungen: Erw. Erstfehler(Nr 257..768)", "Erw_Erstfehler"),
    ByteRange(4064, 4127, "Erw. Störungen(Nr 257..768)", "Erw_Stoerungen"),
    ByteRange(126, 129, "Meldungen(Nr 1..32)", "Meldungen"),
    ByteRange(4128, 4219, "Erw. Meldungen(Nr 33..768)", "Erw_Meldungen"),
    ByteRange(1806, 1845, "Schrauberstatus", "Schrauberstatus"),
    ByteRange(1846, 1851, "Schrauber An/Abwahl", "Schrauber_AnAbwahl"),
    ByteRange(1006, 1009, "Gesamtzähler Werkstücke (DB59.DBD1006)", "Gesamtzaehler"),
    ByteRange(1010, 1011, "Gesamtzähler NIO (DB59.DBW1010)", "Gesamtzaehler_NIO"),
    ByteRange(1012, 1013, "Tageszähler gesamt (DB59.DBW1012)", "Tageszaehler_Gesamt"),
    ByteRange(1014, 1015, "Tageszähler NIO (DB59.DBW1014)", "Tageszaehler_NIO"),
    ByteAndBit(58, 0, "Rücksetzen Gesamtzähler (QXB->KST)", "Reset_Gesamtzaehler"),
    ByteAndBit(58, 1, "Rücksetzen Tageszähler (QXB->KST)", "Reset_Tageszaehler"),
    ByteAndBit(58, 2, "Rücksetzen Schichtzähler (QXB->KST)", "Reset_Schichtzaehler"),
    ByteRange(90, 90, "Taktarten -> Endlagen", "Taktarten"),
    ByteRange(294, 297, "Werkstückstatus -> io/nio - vorh./n.vorh", "Werkstueckstatus"),
    ByteRange(1002, 1003, "Werkstücktyp Vorwahl (DBW1002)", "Werkstuecktyp_Vorwahl"),
    ByteRange(1004, 1005, "Werkstücktyp am Auslaufband (DBW1004)", "Werkstuecktyp_Auslauf"),
    ByteRange(1468, 1469, "Taktzeit Gesamtmaschine (DBW1468)", "Taktzeit_Gesamtmaschine"),
    ByteRange(1470, 1549, "Taktzeitzeilen", "Taktzeitzeilen"),
    ByteRange(1550, 1555, "Einheiten stillegen/freigeben", "Einheiten_Stillegen"),
    ByteRange(1716, 1779, "Anlagenübersicht", "Anlagenuebersicht"),
    ByteRange(1802, 1805, "Stationsinfo", "Stationsinfo"),
    ByteAndBit(87, 4, "Bewegung (+) ausgelöst (grosser Pfeil)", "Bewegung_Plus"),
    ByteAndBit(87, 5, "Bewegung (-) ausgelöst (grosser Pfeil)", "Bewegung_Minus"),
    ByteAndBit(86, 1, "Statusanzeige: Verketteter Betrieb", "Status_Verkettet"),
    ByteAndBit(86, 2, "Statusanzeige: Einzelbetrieb", "Status_Einzelbetrieb"),
    ByteAndBit(86, 3, "Statusanzeige: Einzelschritt", "Status_Einzelschritt"),
    ByteAndBit(86, 4, "Statusanzeige: Einrichtbetrieb", "Status_Einrichtbetrieb"),
    ByteAndBit(86, 5, "Statusanzeige: Fertigmeldung", "Status_Fertigmeldung"),
    ByteAndBit(88, 5, "HBF-Statusanzeige: Störung", "HBF_Stoerung"),
    ByteAndBit(88, 6, "HBF-Statusanzeige: Grundstellung", "HBF_Grundstellung"),
    ByteAndBit(88, 7, "HBF-Statusanzeige: Fertigmeldung", "HBF_Fertigmeldung"),
    ByteAndBit(89, 0, "HBF-Statusanzeige: Teilbearbeitung", "HBF_Teilbearbeitung"),
    ByteAndBit(88, 2, "Sammelbit Störungen", "Sammel_Stoerungen"),
    ByteAndBit(88, 3, "Sammelbit Ablaufstörungen", "Sammel_Ablaufstoerungen"),
    ByteAndBit(88, 4, "Sammelbit Warn/Betriebsmeldungen", "Sammel_Warnmeldungen"),
    ByteRange(298, 301, "Werkstücktyp Bearbeitungseinheit (BCD)", "Werkstuecktyp_BE"),
    ByteRange(366, 429, "Spindelwerte", "Spindelwerte"),
    ByteRange(504, 505, "Bandbelegung Ein/Auslaufbänder", "Bandbelegung"),
    ByteRange(506, 605, "Lernfähige Diagnose", "Lernfaehige_Diagnose"),
    ByteAndBit(2920, 0, "Plus-Taste PBP (SPS->QXB)", "PBP_Plus_Taste"),
    ByteAndBit(2920, 1, "Minus-Taste PBP (SPS->QXB)", "PBP_Minus_Taste"),
    ByteRange(3200, 3215, "Pago Temperatur", "Pago_Temperatur"),
    ByteRange(3050, 3094, "Speziell für Kurbelwelle Rohteile", "Kurbelwelle_Rohteile"),
    ByteRange(3050, 3080, "Speziell für Kolbenvormontage", "Kolbenvormontage"),
    ByteRange(3010, 3011, "Nockenwellenbeschriftung", "Nockenwellenbeschriftung"),
    ByteRange(606, 1001, "Standzeitenübersicht", "Standzeitenuebersicht"),
    ByteRange(1016, 1467, "Prozess/Werkstückzählung", "Prozesszaehlung"),
    ByteRange(1556, 1715, "Werkstückübersicht", "Werkstueckuebersicht"),
    ByteRange(4300, 4343, "Anlagenübersicht Prog.Nr.Anz (Volvo)", "Anlagenuebersicht_ProgNr"),
    ByteRange(82, 85, "Bildmaskenerkennung (QXB->SPS)", "Bildmaskenerkennung"),
    ByteRange(0, 0, "Direkte Beauftragung (QXB->SPS)", "Direkte_Beauftragung"),
    ByteAndBit(78, 0, "Sammelquittierung (QXB->SPS)", "Sammelquittierung"),
    ByteAndBit(78, 4, "Quittierung Meldungen (QXB->SPS)", "Quittierung_Meldungen"),
    ByteAndBit(77, 1, "Rückmeldung Plus-Taste PBP (QXB->SPS)", "PBP_Plus_Rueckmeldung"),
    ByteAndBit(77, 2, "Rückmeldung Minus-Taste PBP (QXB->SPS)", "PBP_Minus_Rueckmeldung"),
    ByteRange(74, 75, "Eingabe Werkzeugstandzeit (QXB->SPS)", "Eingabe_Standzeit"),
    ByteRange(72, 73, "Override DBW72(QXB->SPS)", "Override"),
    ByteRange(70, 71, "Eingabe Werkstücktyp BCD (QXB->SPS)", "Eingabe_Werkstuecktyp"),
    ByteRange(48, 49, "Beschriftung, Anwahl (QXB->SPS)", "Beschriftung_Anwahl"),
    ByteRange(24, 47, "Magazinzuordnung (QXB->SPS)", "Magazinzuordnung"),
    ByteRange(12, 23, "Datenträgerhandling (QXB->SPS)", "Datentraegerhandling"),
    ByteRange(56, 57, "Werkstückzählung Eingabe BCD (QXB->KST)", "Eingabe_Stueckzahl"),
    ByteRange(54, 55, "Werkstücktyp Vorwahl BCD (QXB->KST)", "Eingabe_Typ_Vorwahl"),
}};

namespace {

const BitMeaningRule* RuleByScan(std::int32_t byte, std::int32_t bit)
{
    const BitMeaningRule* found = nullptr;
    for (const auto& rule : BitMeaningRules) {
        if (rule.Matches(byte, bit)) {
            found = &rule;
        }
    }
    return found;
}

constexpr std::int32_t HighestRuleByte()
{
    std::int32_t highest = 0;
    for (const auto& rule : BitMeaningRules) {
        highest = std::max(highest, rule.kind == BitMeaningRule::Kind::ByteRange ? rule.high : rule.low);
    }
    return highest;
}

// For every bit of the bytes that the rules name, the number of the rule
// that wins for it (1-based, 0 for none): the rules filled in from first to
// last, so that a later rule overwrites an earlier one as in the scan. A
// long list of words and double words asks for thousands of bits.
struct MeaningTable {
    static constexpr std::int32_t kBytes = HighestRuleByte() + 1;
    std::array<std::array<std::uint8_t, 8>, kBytes> rule{};
};
static_assert(BitMeaningRules.size() < 255);

constexpr MeaningTable BuildMeaningTable()
{
    MeaningTable table;
    for (std::size_t index = 0; index < BitMeaningRules.size(); ++index) {
        const BitMeaningRule& rule = BitMeaningRules[index];
        const auto number = static_cast<std::uint8_t>(index + 1);
        if (rule.kind == BitMeaningRule::Kind::ByteAndBit) {
            table.rule[static_cast<std::size_t>(rule.low)][static_cast<std::size_t>(rule.high)] = number;
            continue;
        }
        for (std::int32_t byte = rule.low; byte <= rule.high; ++byte) {
            table.rule[static_cast<std::size_t>(byte)].fill(number);
        }
    }
    return table;
}

constexpr MeaningTable kMeaningTable = BuildMeaningTable();

} // namespace

const BitMeaningRule* BitRule(std::int32_t byte, std::int32_t bit)
{
    if (byte < 0 || byte >= MeaningTable::kBytes || bit < 0 || bit > 7) {
        return RuleByScan(byte, bit);
    }
    const std::uint8_t number =
        kMeaningTable.rule[static_cast<std::size_t>(byte)][static_cast<std::size_t>(bit)];
    return number == 0 ? nullptr : &BitMeaningRules[number - 1];
}

std::string_view BitMeaning(std::int32_t byte, std::int32_t bit)
{
    const BitMeaningRule* rule = BitRule(byte, bit);
    return rule == nullptr ? kUnknownMeaning : rule->meaning;
}

void AppendAddressMeaning(std::string& out, const s7::DataAddress& address)
{
    if (address.width == s7::Width::Bit) {
        out += BitMeaning(address.byte, address.bit);
        return;
    }
    AppendRangeMeaning(out, s7::SpanOf(address));
}

void AppendRangeMeaning(std::string& out, s7::BitSpan bits)
{
    // Every distinct meaning is the text of at least one rule.
    std::array<std::string_view, BitMeaningRules.size()> meanings;
    std::size_t count = 0;
    // No rule names a bit outside the table's bytes, so a range over the
    // whole block costs no more than one over the named bytes.
    const std::int64_t first = std::max<std::int64_t>(bits.first, 0);
    const std::int64_t end = std::min<std::int64_t>(bits.end, std::int64_t{MeaningTable::kBytes} * 8);
    for (std::int64_t number = first; number < end; ++number) {
        const std::string_view meaning =
            BitMeaning(static_cast<std::int32_t>(number / 8), static_cast<std::int32_t>(number % 8));
        // Neighbouring bits mostly share their rule, whose text is the
        // same string: compare that first.
        if (count > 0 && meaning.data() == meanings[count - 1].data()) {
            continue;
        }
        if (meaning != kUnknownMeaning &&
            std::find(meanings.begin(), meanings.begin() + count, meaning) == meanings.begin() + count) {
            meanings[count++] = meaning;
        }
    }
    if (count == 0) {
        out += kUnknownMeaning;
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            out += "; ";
        }
        out += meanings[i];
    }
}

std::string RangeMeaning(s7::BitSpan bits)
{
    std::string meaning;
    AppendRangeMeaning(meaning, bits);
    return meaning;
}

std::string AddressMeaning(const s7::DataAddress& address)
{
    std::string meaning;
    AppendAddressMeaning(meaning, address);
    return meaning;
}

namespace {

// Plain decimal digits, optionally a point and more digits ("130.5", "89"):
// the common input, read in one pass. Gives what the general rules below
// give, or nothing when the text has any other form or a number beyond 32
// bits, which the general rules then judge.
std::optional<BitLookup> LookUpPlainDecimal(std::string_view text)
{
    constexpr std::uint64_t kLimit = std::numeric_limits<std::int32_t>::max();
    const auto digits = [&text](std::size_t& i, std::uint64_t& value) {
        const std::size_t first = i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
            if (value > kLimit) {
                return false;
            }
        }
        return i > first;
    };
    std::size_t i = 0;
    std::uint64_t byte = 0;
    std::uint64_t bit = 0;
    if (!digits(i, byte)) {
        return std::nullopt;
    }
    if (i < text.size()) {
        if (text[i] != '.' || !digits(++i, bit) || i != text.size()) {
            return std::nullopt;
        }
        if (bit > 7) {
            return BitLookup{kBitRangeError, true, 0, 0};
        }
    }
    const auto byteNumber = static_cast<std::int32_t>(byte);
    const auto bitNumber = static_cast<std::int32_t>(bit);
    return BitLookup{BitMeaning(byteNumber, bitNumber), false, byteNumber, bitNumber};
}

} // namespace

BitLookup LookUpBit(std::string_view text)
{
    if (const auto plain = LookUpPlainDecimal(text)) {
        return *plain;
    }
    // A whole integer is completed with ".0"; its byte text is then the
    // integer itself and its bit 0, so it always passes the checks below.
    if (const auto whole = s7::ParseInteger(text)) {
        return {BitMeaning(*whole, 0), false, *whole, 0};
    }
    const auto reject = [](std::string_view message) { return BitLookup{message, true, 0, 0}; };

    // Only the first point splits: the bit text keeps any further points.
    const auto point = text.find('.');
    if (point == std::string_view::npos || point == 0 || point + 1 == text.size()) {
        return reject(kFormError);
    }
    const auto byte = s7::ParseInteger(text.substr(0, point));
    if (!byte) {
        return reject(kNumberError);
    }
    const auto bit = s7::ParseInteger(text.substr(point + 1));
    if (!bit) {
        return reject(kNumberError);
    }
    if (*bit < 0 || *bit > 7) {
        return reject(kBitRangeError);
    }
    return {BitMeaning(*byte, *bit), false, *byte, *bit};
}

BitLookupResult IdentifyBit(std::string_view text)
{
    const BitLookup lookup = LookUpBit(text);
    BitLookupResult result;
    result.normalisedText = std::string(text);
    if (s7::ParseInteger(text)) {
        result.normalisedText += ".0";
    }
    result.resultText = std::string(lookup.resultText);
    result.rejected = lookup.rejected;
    result.byte = lookup.byte;
    result.bit = lookup.bit;
    return result;
}

} // namespace tavrino
