#pragma once

#include "platform/foundation/Date.h"

#include <string>

// Three simple astrological figures of one date for the forecast screen: the sun sign by the
// calendar, and the moon's phase (with its age) and sign by short periodic formulas on a
// single-precision Julian day. Made for one date and filled at once; a plain record afterwards. The
// static steps are exposed so that each can be checked on its own. Main thread in practice; any thread.
class Astrology final {
  public:
    explicit Astrology(foundation::Date date);

    std::string sunSignIcon; // "sun" + sign in lower case + ".png"
    std::string sunSignText;
    std::string moonPhaseIcon; // "%u-moonphase.png", 0 to 24
    std::string moonPhaseText;
    std::string moonSignIcon; // "moon" + sign in lower case + ".png"
    std::string moonSignText;
    unsigned sunSignLongitude = 0;  // degrees within the sun sign, 0 to 29
    unsigned moonAge = 0;           // whole days since the last new moon
    unsigned moonSignLongitude = 0; // degrees within the moon sign, 0 to 29

    void calculateAstroDate(foundation::Date date);

    // The Julian day in single precision: it moves in quarter-day steps at present-day dates, and
    // every moon figure uses it so.
    static float jdFromDate(foundation::Date date);
    static float normalize(float x);
    // 1 to 366, local time.
    static unsigned dayOfYear(foundation::Date date);

    // The steps of calculateAstroDate.
    static std::string sunSign(int month, int day);
    static float lunationFraction(double julianDay);
    static double moonAgeAt(double julianDay);
    static std::string moonPhaseName(double age);
    static unsigned moonPhaseImage(double age);
    static double moonLongitude(double julianDay);
    static std::string moonSign(double longitude);
    static unsigned moonSignDegrees(double longitude);
};
