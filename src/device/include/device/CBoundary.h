// One corner of the allowed region: an angle as degrees, minutes and seconds with a hemisphere
// letter, and the device's fixed-width text form of it.
#pragma once

#include <cstdint>
#include <string>

class CBoundary {
public:
    virtual ~CBoundary() = default;

    // Sets the fields from the device text; a text out of form leaves them as documented, never
    // reports anything.
    virtual void FromText(const std::string& text) = 0;
    // The device text, with the locale's decimal separator in place of the point.
    virtual std::string ToText() const = 0;
    // The text is in this kind's device form, its letter included; its values may still be out
    // of range.
    virtual bool FitsText(const std::string& text) const = 0;

    // Takes the other corner's values, its kind flag included; this object stays what it is.
    void CopyValuesFrom(const CBoundary& other) { CBoundary::operator=(other); }

    int32_t degrees = 0;
    int32_t minutes = 0;
    double seconds = 0.0;
    char direction = 0; // 0: no letter was ever set
    bool isLatitude;

    // What tells the two kinds apart: 'N5212.3456' against 'E02100.5000'.
    struct TextForm {
        int degreeDigits;
        char letters[2];
        int32_t degreeLimit;
    };

protected:
    explicit CBoundary(bool latitude) : isLatitude(latitude) {}
    CBoundary(const CBoundary&) = default;
    CBoundary& operator=(const CBoundary&) = default;

    static bool TextFits(const std::string& text, const TextForm& form);
    void ReadText(const std::string& text, const TextForm& form);
    std::string WriteText(const TextForm& form) const;
};
