#pragma once
// What each export tool holds: the geoprocessing utilities, made with the tool, and KnownUnitsDomain, the
// units database's unit names as a coded-value domain (each name its own code), read when the tool first asks
// for it: making a tool (to list it or show its parameters) never reads the database.

#include "platform/com/ComPtr.h"
#include "platform/gp/IGPDomain.h"
#include "platform/gp/IGPUtilities.h"

class GPExportToolMembers {
  public:
    // Throws E_FAIL (as a long) when the utilities cannot be had.
    GPExportToolMembers();

    IGPUtilities* Utilities() const { return utilities_.Get(); }
    // The domain of the known unit names (a new reference), read on the first call; a failure (the database
    // cannot be read) is answered again on each call until a read succeeds.
    HRESULT KnownUnitsDomain(ICodedValueDomain** domain);

  private:
    ComPtr<IGPUtilities> utilities_;
    ComPtr<ICodedValueDomain> knownUnits_;
};
