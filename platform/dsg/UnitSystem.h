#pragma once
// The units database (udunits2) for vertical coordinates: metres per unit, pressure units, one pascal in a
// unit.

#include <filesystem>
#include <optional>
#include <string>

namespace VornDSG {

// Loads the units database from the given XML file; when that file does not exist, from the database
// installed with udunits2. Called before every reconcile; a database already loaded from the same place is
// kept. Throws a VornDSG::Exception when no database can be read.
void s_InitUDUnits2(const std::filesystem::path& databasePath);

class UnitSystem {
  public:
    // Metres in one of the units; nullopt for units that are not lengths or that the database cannot read.
    static std::optional<double> MetresPerUnit(const std::string& units);
    // True for units of pressure.
    static bool IsPressure(const std::string& units);
    // One pascal expressed in the units; nullopt for units that are not pressures.
    static std::optional<double> PascalInUnits(const std::string& units);
};

}  // namespace VornDSG
