// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QStringDecoder>

#include "core/detail.h"
#include "qt_test_app.h"

namespace {

// Checks the toolkit's conversions to QString: Windows-1252 bytes, UTF-8 text and file paths. The
// code page is compared with Qt's own decoder, one byte at a time, so a mismatch names the byte.
TEST(TextConversion, AgreesWithIcuOnEveryByte) {
    testapp::EnsureApplication();
    QStringDecoder icu("windows-1252");
    // The codec comes from ICU, so Qt built without it skips the comparison.
    if (!icu.isValid()) GTEST_SKIP() << "Qt without ICU";
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        EXPECT_EQ(tk::detail::FromWindows1252(std::string_view(&byte, 1)),
                  icu.decode(QByteArrayView(&byte, 1)))
            << "byte " << b;
    }
}

TEST(TextConversion, KeepsEmbeddedNulsAndLength) {
    // The explicit length keeps the NUL and the byte after it, which a plain literal would lose.
    const std::string bytes("a\0\x80", 3);
    const QString text = tk::detail::FromWindows1252(bytes);
    ASSERT_EQ(text.size(), 3);
    EXPECT_EQ(text[1], QChar(0));
    EXPECT_EQ(text[2], QChar(0x20AC));
}

TEST(TextConversion, PathsUseSlashesAndKeepUtf8) {
    EXPECT_EQ(tk::detail::NativePath("Symbole\\Abkürzung.ico"),
              QString::fromUtf8("Symbole/Abkürzung.ico"));
    EXPECT_EQ(tk::detail::FromUtf8("Schließen"), QString::fromUtf8("Schließen"));
}

}  // namespace
