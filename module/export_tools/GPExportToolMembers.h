#pragma once
// What each export tool holds from its construction on: the geoprocessing utilities and KnownUnitsDomain, the
// units database's unit names as a coded-value domain (each name its own code).

#include "platform/com/ComPtr.h"
#include "platform/gp/IGPDomain.h"
#include "platform/gp/IGPUtilities.h"

struct GPExportToolMembers {
    // Throws E_FAIL (as a long) when the utilities, the domain or the unit names cannot be had.
    GPExportToolMembers();

    ComPtr<IGPUtilities> utilities;
    ComPtr<ICodedValueDomain> KnownUnitsDomain;
};
