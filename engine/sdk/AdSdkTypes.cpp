/*
 * Gives a consent state its enumerator's name, and any value outside the enum "Invalid" instead of
 * a null pointer.
 */
#include "engine/sdk/AdSdkTypes.h"

namespace eng::sdk {

const char* ToString(ConsentDialogState state) {
    switch (state) {
    case ConsentDialogState::Unknown:
        return "Unknown";
    case ConsentDialogState::Applies:
        return "Applies";
    case ConsentDialogState::DoesNotApply:
        return "DoesNotApply";
    }
    return "Invalid";
}

} // namespace eng::sdk
