/*
 * Gathers the region page's controls into four rows, N, S, W and E, so that callers can loop over
 * the corners.
 */
#include "CornerRows.h"

#include "ui_RegionPage.h"

std::array<CornerRow, CDeviceConf::BoundaryCount> CornerRows(Ui::RegionPage& ui) {
    return {{{ui.EDegreeN, ui.EMinutesN, ui.ESecondsN, ui.CBDirectionN, 'N', 'S'},
             {ui.EDegreeS, ui.EMinutesS, ui.ESecondsS, ui.CBDirectionS, 'N', 'S'},
             {ui.EDegreeW, ui.EMinutesW, ui.ESecondsW, ui.CBDirectionW, 'E', 'W'},
             {ui.EDegreeE, ui.EMinutesE, ui.ESecondsE, ui.CBDirectionE, 'E', 'W'}}};
}
