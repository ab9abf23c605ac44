/*
 * Empties the seven shared events; their id counters run on, so old ids are not reused.
 */
#include "game/shell/EventHub.hpp"

void EventHub::Reset() {
    FreshGold.Clear();
    FreshStar.Clear();
    FreshGateTickets.Clear();
    OnViewActive.Clear();
    FreshItemData.Clear();
    AutoDress.Clear();
    FreshRandInfo.Clear();
}
