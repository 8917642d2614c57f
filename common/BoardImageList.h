// The brick and power-up capsule images both programs name, in the order each
// program's resource list holds them: X(name). Each list places each whole
// run at its own ids.
#pragma once

#include "common/PowerUpList.h"  // TESSARINE_POWERUP_IMAGES

namespace Common {

// Hands each brick image name to a macro X that the user supplies, so one list can produce
// matching enums, tables or declarations. Nothing separates the entries, so X must add its own
// comma or semicolon. Position, not the number in the name, sets an entry's place: AA runs from
// 001 to 055 without a gap, so BB_015 is 55 places after AA_001, and BB_037 follows BB_026
// directly. The 106 names form one run; inserting or removing one shifts those after it. Every
// line but the last needs its closing backslash, or the list ends early.
#define TESSARINE_BRICK_IMAGES(X) \
    X(IMAGE_BRICK_AA_001)         \
    X(IMAGE_BRICK_AA_002)         \
    X(IMAGE_BRICK_AA_003)         \
    X(IMAGE_BRICK_AA_004)         \
    X(IMAGE_BRICK_AA_005)         \
    X(IMAGE_BRICK_AA_006)         \
    X(IMAGE_BRICK_AA_007)         \
    X(IMAGE_BRICK_AA_008)         \
    X(IMAGE_BRICK_AA_009)         \
    X(IMAGE_BRICK_AA_010)         \
    X(IMAGE_BRICK_AA_011)         \
    X(IMAGE_BRICK_AA_012)         \
    X(IMAGE_BRICK_AA_013)         \
    X(IMAGE_BRICK_AA_014)         \
    X(IMAGE_BRICK_AA_015)         \
    X(IMAGE_BRICK_AA_016)         \
    X(IMAGE_BRICK_AA_017)         \
    X(IMAGE_BRICK_AA_018)         \
    X(IMAGE_BRICK_AA_019)         \
    X(IMAGE_BRICK_AA_020)         \
    X(IMAGE_BRICK_AA_021)         \
    X(IMAGE_BRICK_AA_022)         \
    X(IMAGE_BRICK_AA_023)         \
    X(IMAGE_BRICK_AA_024)         \
    X(IMAGE_BRICK_AA_025)         \
    X(IMAGE_BRICK_AA_026)         \
    X(IMAGE_BRICK_AA_027)         \
    X(IMAGE_BRICK_AA_028)         \
    X(IMAGE_BRICK_AA_029)         \
    X(IMAGE_BRICK_AA_030)         \
    X(IMAGE_BRICK_AA_031)         \
    X(IMAGE_BRICK_AA_032)         \
    X(IMAGE_BRICK_AA_033)         \
    X(IMAGE_BRICK_AA_034)         \
    X(IMAGE_BRICK_AA_035)         \
    X(IMAGE_BRICK_AA_036)         \
    X(IMAGE_BRICK_AA_037)         \
    X(IMAGE_BRICK_AA_038)         \
    X(IMAGE_BRICK_AA_039)         \
    X(IMAGE_BRICK_AA_040)         \
    X(IMAGE_BRICK_AA_041)         \
    X(IMAGE_BRICK_AA_042)         \
    X(IMAGE_BRICK_AA_043)         \
    X(IMAGE_BRICK_AA_044)         \
    X(IMAGE_BRICK_AA_045)         \
    X(IMAGE_BRICK_AA_046)         \
    X(IMAGE_BRICK_AA_047)         \
    X(IMAGE_BRICK_AA_048)         \
    X(IMAGE_BRICK_AA_049)         \
    X(IMAGE_BRICK_AA_050)         \
    X(IMAGE_BRICK_AA_051)         \
    X(IMAGE_BRICK_AA_052)         \
    X(IMAGE_BRICK_AA_053)         \
    X(IMAGE_BRICK_AA_054)         \
    X(IMAGE_BRICK_AA_055)         \
    X(IMAGE_BRICK_BB_015)         \
    X(IMAGE_BRICK_BB_016)         \
    X(IMAGE_BRICK_BB_017)         \
    X(IMAGE_BRICK_BB_018)         \
    X(IMAGE_BRICK_BB_019)         \
    X(IMAGE_BRICK_BB_020)         \
    X(IMAGE_BRICK_BB_021)         \
    X(IMAGE_BRICK_BB_022)         \
    X(IMAGE_BRICK_BB_023)         \
    X(IMAGE_BRICK_BB_024)         \
    X(IMAGE_BRICK_BB_025)         \
    X(IMAGE_BRICK_BB_026)         \
    X(IMAGE_BRICK_BB_037)         \
    X(IMAGE_BRICK_BB_038)         \
    X(IMAGE_BRICK_BB_039)         \
    X(IMAGE_BRICK_BB_040)         \
    X(IMAGE_BRICK_BB_041)         \
    X(IMAGE_BRICK_BB_042)         \
    X(IMAGE_BRICK_CC_018)         \
    X(IMAGE_BRICK_CC_019)         \
    X(IMAGE_BRICK_CC_020)         \
    X(IMAGE_BRICK_CC_024)         \
    X(IMAGE_BRICK_CC_025)         \
    X(IMAGE_BRICK_CC_026)         \
    X(IMAGE_BRICK_CC_040)         \
    X(IMAGE_BRICK_CC_041)         \
    X(IMAGE_BRICK_CC_042)         \
    X(IMAGE_BRICK_DD_001)         \
    X(IMAGE_BRICK_DD_002)         \
    X(IMAGE_BRICK_DD_003)         \
    X(IMAGE_BRICK_DD_004)         \
    X(IMAGE_BRICK_DD_005)         \
    X(IMAGE_BRICK_DD_006)         \
    X(IMAGE_BRICK_DD_007)         \
    X(IMAGE_BRICK_EE_001)         \
    X(IMAGE_BRICK_EE_002)         \
    X(IMAGE_BRICK_EE_003)         \
    X(IMAGE_BRICK_EE_004)         \
    X(IMAGE_BRICK_EE_005)         \
    X(IMAGE_BRICK_EE_006)         \
    X(IMAGE_BRICK_EE_007)         \
    X(IMAGE_BRICK_EE_008)         \
    X(IMAGE_BRICK_EE_009)         \
    X(IMAGE_BRICK_EE_010)         \
    X(IMAGE_BRICK_EE_011)         \
    X(IMAGE_BRICK_EE_012)         \
    X(IMAGE_BRICK_EE_013)         \
    X(IMAGE_BRICK_FF_003)         \
    X(IMAGE_BRICK_GG_001)         \
    X(IMAGE_BRICK_HH_001)         \
    X(IMAGE_BRICK_II_001)

}  // namespace Common
