#pragma once
/// Where a player stands, read from the game's own records: what the demo's summary and the
/// balance simulation's rows report.

namespace desktop {

struct ProgressSnapshot {
    int level = 0;
    long long honey = 0;        ///< the balance
    long long honeyEarned = 0;  ///< every honey ever earned (the ranking's total), capped
    long long diamonds = 0;
    int rooms = 0;
    int nestLevel = 0;
    int flowerFieldLevel = 0;
    int speciesFound = 0;
    int itemsFound = 0;
    /// Trips booked over all species: every buzzkin collected so far.
    int collections = 0;
};

/// The game manager's records and the catalogues as they are now.
ProgressSnapshot takeProgressSnapshot();

}  // namespace desktop
