// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the error report, built from plain values.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view kReportTitle = "Fehler beim Ausführen des Programms";
inline constexpr std::string_view kSendTitle = "Frage beim Versenden der Fehlermeldung";
inline constexpr std::string_view kSendQuestion =
    "Es ist wichtig, dass der Programmierer über diesen Fehler informiert ist, um diesen Fehler "
    "beheben zu können.\rWollen Sie diese Fehlermeldung an den Programmierer versenden?";

// The first box: count, description and line, then the restart question.
std::string ReportText(int32_t errorCount, std::string_view description, int32_t line);

// RFC 3986 percent-encoding: letters, digits and "-._~" stay, every other byte becomes %XX.
std::string PercentEncode(std::string_view bytes);

// "7.4752" for a size of 74752, "-.1" for a missing file (-1).
std::string MailVersion(int32_t executableSize);

struct ReportMailFacts {
    std::string_view reportAddress;
    int32_t executableSize = -1;
    int32_t errorCount = 0;
    std::string_view description;
    int32_t line = 0;
};
// The mailto: address with subject and body that hands the report to the mail program.
std::string ReportMailAddress(const ReportMailFacts& facts);
