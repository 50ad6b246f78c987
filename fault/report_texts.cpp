// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault/report_texts.h"

namespace {

// Builds the German texts of an error report from plain values: one for a message box, one as a
// mailto link. The box text takes the values as they are and breaks lines with a carriage return,
// while the link writes its breaks as %0D%0A and passes the values through PercentEncode.
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string ReportText(int32_t errorCount, std::string_view description, int32_t line) {
    std::string text =
        "Es ist ein Fehler aufgetreten, wodurch dieser Vorgang nicht ausgeführt werden "
        "konnte.\rFehleranzahl: ";
    text += std::to_string(errorCount);
    text += "\rBeschreibung: ";
    text += description;
    text += "\rZeilennummer: ";
    text += std::to_string(line);
    text +=
        "\rEs ist empfohlen, dieses Programm neu zu starten, um sicher zu stellen, dass die "
        "Kompatibilität besteht.\rWenn Sie dieses Programm neu starten, dann geht diese nicht "
        "gespeicherte Datei verloren.\rAber wenn ein schwieriger Fehler des Programms aufgetreten "
        "ist, wodurch dieses Programm abgestürzt ist, dann wird dieses Programm automatisch "
        "beendet und diese nicht gespeicherte Datei geht verloren.\rWollen Sie dieses Programm "
        "neu starten?";
    return text;
}

std::string PercentEncode(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        // Unsigned, because a negative char would shift to a negative index into kHex. Byte 0xC3
        // gives 12 and 3, so "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string MailVersion(int32_t executableSize) {
    const std::string digits = std::to_string(executableSize);
    // At most five digits follow the point, so 1234567 becomes "1.23456"; a single digit such as 5
    // gives "5.".
    return digits.substr(0, 1) + "." + digits.substr(1, 5);
}

std::string ReportMailAddress(const ReportMailFacts& facts) {
    std::string address = "mailto:";
    // Inserted unencoded, so it must already be valid inside a link.
    address += facts.reportAddress;
    address += "?subject=Fehlermeldung%20des%20Programms%20Tarvisto";
    address +=
        "&body=Vorname:%20%0D%0ANachname:%20%0D%0A%0D%0AProgramm:%20Tarvisto%0D%0AVersion:%20";
    address += PercentEncode(MailVersion(facts.executableSize));
    address += "%0D%0AFehleranzahl:%20";
    address += PercentEncode(std::to_string(facts.errorCount));
    address += "%0D%0ABeschreibung:%20";
    // Encoded because a raw "&" in the description would start a new header field and cut the body
    // short. The fixed parts are encoded already; a second pass would turn their "%" into "%25".
    address += PercentEncode(facts.description);
    address += "%0D%0AZeilennummer:%20";
    address += PercentEncode(std::to_string(facts.line));
    address += "%0D%0A";
    return address;
}
