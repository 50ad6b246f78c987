// SPDX-License-Identifier: GPL-3.0-or-later
// Generated catalogues that look like real ones: abbreviations of 2 to 12 bytes built from
// common parts, German descriptions in Windows-1252 with umlauts, CR LF line ends.
#pragma once
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// One catalogue row as raw bytes, without line ends. The description is already in Windows-1252,
// and the abbreviation is plain ASCII of at most 12 bytes.
struct GeneratedEntry {
    std::string abbreviation;
    std::string description;
};

// The same seed gives the same entries in the same order, so separate programs can measure the
// same catalogue. All choices draw from one random sequence: an added draw, or a table of another
// length, changes the entries that follow.
class CatalogueGenerator {
  public:
    // The words are converted once here, so that Next only has to append finished bytes.
    explicit CatalogueGenerator(uint32_t seed = 2007) : random_(seed) {
        for (const char* w : kWords)
            words_.push_back(ToWindows1252(w));
    }

    GeneratedEntry Next() {
        GeneratedEntry entry;
        std::string abbreviation = Pick(kParts);
        // About one abbreviation in three gets a second part, such as "USBLAN".
        if (random_() % 3 == 0) abbreviation += Pick(kParts);
        // A rare one, for searches with a few matches.
        if (random_() % 100000 == 0) abbreviation = "WYSIWYG";
        // The suffix is added after the rare word too, so "WYSIWYG-2" can occur. A search for it
        // has to look inside the abbreviation and not compare the whole.
        abbreviation += Pick(kSuffixes);
        // Two long parts and a suffix can pass the limit: "ASCII", "ASCII" and " 2.0" make 14
        // bytes and are cut to "ASCIIASCII 2".
        if (abbreviation.size() > 12) abbreviation.resize(12);
        entry.abbreviation = abbreviation;
        // The remainder is 0 to 4, which gives 2 to 6 words. The same word may be drawn more than
        // once.
        const int count = 2 + static_cast<int>(random_() % 5);
        for (int w = 0; w < count; ++w) {
            if (w) entry.description += ' ';
            entry.description += words_[random_() % words_.size()];
        }
        return entry;
    }

  private:
    static constexpr const char* kParts[] = {
        "CPU",   "GPU",  "USB", "PCI",  "RAM",  "ROM",  "DDR",  "LAN",  "WAN",  "HTTP", "SSL",
        "TLS",   "TCP",  "UDP", "IP",   "DNS",  "DHCP", "MP",   "ISO",  "BIOS", "UEFI", "SATA",
        "NAS",   "VPN",  "XML", "API",  "SQL",  "HD",   "SSD",  "LCD",  "LED",  "OS",   "IT",
        "EDV",   "PC",   "MAC", "NFC",  "RFID", "GPS",  "SMS",  "MMS",  "PDF",  "JPEG", "PNG",
        "ASCII", "ANSI", "DIN", "IEEE", "FTP",  "SMTP", "IMAP", "POP",  "WLAN", "ISDN", "DSL",
        "VoIP",  "AGP",  "ATA", "SCSI", "RAID", "KVM",  "DVI",  "HDMI", "VGA",  "WWW",  "URL",
        "CAD",   "CAM",  "ERP", "CRM",  "KI",   "OCR",  "DRM",  "P2P",  "B2B",  "FAQ",  "GUI",
        "CLI",   "IDE",  "JIT", "MBR",  "GPT",  "NTFS"};
    // The empty suffix is repeated to give it more weight: with 4 of 14 places, about two
    // abbreviations in seven stay without one.
    static constexpr const char* kSuffixes[] = {"",  "",     "",   "",   "-2",  "3",  "x",
                                                "e", " 2.0", "-S", "64", "/IP", "-C", "+"};
    // UTF-8 here; the catalogue gets them in Windows-1252.
    static constexpr const char* kWords[] = {"Schnittstelle",
                                             "Speicher",
                                             "Prozessor",
                                             "Netzwerk",
                                             "Übertragung",
                                             "Gerät",
                                             "Verschlüsselung",
                                             "Protokoll",
                                             "Datenträger",
                                             "Anschluss",
                                             "Zugriff",
                                             "Verwaltung",
                                             "Bildschirm",
                                             "Steuerung",
                                             "Erweiterung",
                                             "Größe",
                                             "Oberfläche",
                                             "Rechner",
                                             "Dienst",
                                             "Adresse",
                                             "für",
                                             "und",
                                             "der",
                                             "die",
                                             "das",
                                             "mit",
                                             "über",
                                             "schnelle",
                                             "drahtlose",
                                             "grafische",
                                             "serielle",
                                             "parallele",
                                             "öffentliche",
                                             "lokale",
                                             "gemeinsame"};

    template <std::size_t N>
    std::string Pick(const char* const (&table)[N]) {
        // N comes from the array itself, so a table can grow without a count to keep in step.
        // Repeated entries are drawn more often.
        return table[random_() % N];
    }
    // Enough for the umlauts and ß above, which all lie in U+00C0..U+00FF.
    static std::string ToWindows1252(const std::string& utf8) {
        std::string out;
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(utf8[i]);
            // These letters are two bytes in UTF-8, 0xC3 and a second byte that lies 0x40 below
            // the Windows-1252 code. "ü" is C3 BC, and BC + 40 gives FC. The ++i consumes the
            // second byte; other bytes, and a 0xC3 at the very end, are copied as they are.
            if (c == 0xC3 && i + 1 < utf8.size())
                out.push_back(static_cast<char>(static_cast<unsigned char>(utf8[++i]) + 0x40));
            else
                out.push_back(static_cast<char>(c));
        }
        return out;
    }

    std::mt19937 random_;
    std::vector<std::string> words_;
};

// Writes `entries` entries as CR LF lines; returns the file's size.
inline std::size_t WriteCatalogueFile(const std::string& path, int entries) {
    std::ofstream file(path, std::ios::binary);
    // Made with the default seed on each call, so a shorter catalogue equals the beginning of a
    // longer one.
    CatalogueGenerator generator;
    std::string chunk;
    std::size_t size = 0;
    for (int i = 0; i < entries; ++i) {
        const GeneratedEntry entry = generator.Next();
        chunk += entry.abbreviation;
        chunk += "\r\n";
        chunk += entry.description;
        chunk += "\r\n";
        // Entries are gathered and written in pieces of just over 1 MiB, so a large catalogue is
        // never held in memory as a whole. The second condition writes the rest after the last
        // entry; with 0 entries the file stays empty and the size is 0.
        if (chunk.size() > (1 << 20) || i + 1 == entries) {
            file.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            size += chunk.size();
            chunk.clear();
        }
    }
    return size;
}
