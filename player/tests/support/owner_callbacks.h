// Test help for the drivers: the owner's two rectangle callbacks written into a list of calls, so a test
// sees them in order among what the engine was asked to do.
#pragma once

#include "mv_flashplayer.h"

#include <string>
#include <vector>

inline std::string RectText(const TRect& R) {
    return "(" + std::to_string(R.left) + "," + std::to_string(R.top) + "," + std::to_string(R.right) + "," +
           std::to_string(R.bottom) + ")";
}

// "background (l,t,r,b)" and "update (l,t,r,b)" join Calls as the driver calls its owner.
inline void RecordOwnerCallbacks(TmvFlashDriver& D, std::vector<std::string>& Calls) {
    D.FOnPaintBackground =
        TmvRectEvent([&Calls](TObject*, const TRect& R) { Calls.push_back("background " + RectText(R)); });
    D.FOnUpdateRect =
        TmvRectEvent([&Calls](TObject*, const TRect& R) { Calls.push_back("update " + RectText(R)); });
}
