// Windows-1250 bytes to QString and back.
#include <gtest/gtest.h>

#include <QStringDecoder>

#include "WineSkip.h"
#include "platform/Cp1250.h"
#include "platform/qt/QtText.h"

// Qt's own windows-1250 decoder decides each of the 256 bytes: a table that merely round-trips
// could have any two characters swapped.
TEST(QtText, EveryByteAsQtsWindows1250DecoderHasIt) {
    NUVAR_SKIP_UNDER_WINE("Qt for Windows built without ICU decodes no windows-1250; the platform "
                          "suite checks every byte against the system's code page 1250 there");
    QStringDecoder decoder("windows-1250");
    ASSERT_TRUE(decoder.isValid()) << "this Qt has no windows-1250 decoder";
    for (int b = 0; b < 256; ++b) {
        // Where char is signed, bytes from 128 up become negative here, so the lookup below casts
        // b itself to unsigned char instead of reusing this value.
        const char byte = static_cast<char>(b);
        const QString qt = decoder.decode(QByteArray(&byte, 1));
        // Stops the test before at(0) could index an empty result.
        ASSERT_EQ(qt.size(), 1) << "byte " << b;
        EXPECT_EQ(platform::Cp1250ToUnicode(static_cast<unsigned char>(b)), qt.at(0).unicode())
            << "byte 0x" << std::hex << b;
    }
}

// Position b of the string holds byte b, so one index serves for both the text and the table; the
// NUL at position 0 has to survive both ways too.
TEST(QtText, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    const QString text = platform::FromCp1250(all);
    ASSERT_EQ(text.size(), 256);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(text.at(b).unicode(), platform::Cp1250ToUnicode(static_cast<unsigned char>(b)))
            << "byte " << b;
    }
    // Starts false, so only the conversion itself can make the check below pass.
    bool ok = false;
    EXPECT_EQ(platform::ToCp1250(text, &ok), all);
    EXPECT_TRUE(ok);
}

TEST(QtText, CharactersTheCodePageLacksBecomeQuestionMarks) {
    struct Case {
        QString text;
        std::string bytes;
        // False as soon as one character had to be replaced; empty text loses nothing and expects
        // true.
        bool ok;
    };
    // A \x escape takes in every hex digit after it, so a row whose next letter is a to f needs
    // its literal split there.
    const std::vector<Case> cases = {
        {QStringLiteral("Zażółć gęślą jaźń €"), "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1 \x80",
         true},
        {QStringLiteral("mañana"), "ma?ana", false},
        {QStringLiteral("a中b"), "a?b", false},
        // A character outside the basic plane is two UTF-16 units but one '?'.
        {QString::fromUtf8("x\xF0\x9F\x98\x80y"), "x?y", false},
        {QString(QChar(0xD800)), "?", false},
        {QString(), "", true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a call that leaves the flag untouched
        // fails in every row.
        bool ok = !c.ok;
        EXPECT_EQ(platform::ToCp1250(c.text, &ok), c.bytes) << c.text.toStdString();
        EXPECT_EQ(ok, c.ok) << c.text.toStdString();
        // The flag is optional, and leaving it out must not change the bytes.
        EXPECT_EQ(platform::ToCp1250(c.text), c.bytes);
    }
}
