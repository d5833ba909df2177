/*
 * Two tables that pair the settings pages' widgets with the data they stand for, so that callers
 * can loop over rows and boxes instead of naming each control.
 */
#include "PageControls.h"

#include "ui_FormMain.h"
#include "ui_RegionPage.h"

// The rows' order is a contract: ReadRegionPage puts row i into boundaries[i], and
// RegionBounds::FromConf takes those as north, south, west and east.
std::array<CornerRow, CDeviceConf::BoundaryCount> CornerRows(Ui::RegionPage& ui) {
    return {{{ui.LRowN,
              ui.EDegreeN,
              ui.EMinutesN,
              ui.ESecondsN,
              {ui.LDegreeN, ui.LMinutesN, ui.LSecondsN},
              ui.CBDirectionN,
              'N',
              'S'},
             {ui.LRowS,
              ui.EDegreeS,
              ui.EMinutesS,
              ui.ESecondsS,
              {ui.LDegreeS, ui.LMinutesS, ui.LSecondsS},
              ui.CBDirectionS,
              'N',
              'S'},
             {ui.LRowW,
              ui.EDegreeW,
              ui.EMinutesW,
              ui.ESecondsW,
              {ui.LDegreeW, ui.LMinutesW, ui.LSecondsW},
              ui.CBDirectionW,
              'E',
              'W'},
             {ui.LRowE,
              ui.EDegreeE,
              ui.EMinutesE,
              ui.ESecondsE,
              {ui.LDegreeE, ui.LMinutesE, ui.LSecondsE},
              ui.CBDirectionE,
              'E',
              'W'}}};
}

// Each box has one bit of its own, and the ninth, 0x100, no longer fits in eight bits.
std::array<MaskBox, 9> MaskBoxes(Ui::FMain& ui) {
    return {{{ui.CBTime, 0x001},
             {ui.CBDate, 0x002},
             {ui.CBLongitude, 0x004},
             {ui.CBLatitude, 0x008},
             {ui.CBKmPerHour, 0x010},
             {ui.CBKnots, 0x020},
             {ui.CBOutOfRegion, 0x040},
             {ui.CBIntoLocalConf, 0x080},
             {ui.CBOutOfLocalConf, 0x100}}};
}
