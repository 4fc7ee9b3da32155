#include "module/host/ObjectMap.h"

#include <new>

#include "module/describe/GPDescribeNetCDFFile.h"
#include "module/dsg_tools/GPNetCDFPointsToFeatureClass.h"
#include "module/dsg_tools/GPNetCDFProfilesToFeatureClass.h"
#include "module/dsg_tools/GPNetCDFTimeSeriesToFeatureClass.h"
#include "module/dsg_tools/GPNetCDFTrajectoriesToFeatureClass.h"
#include "module/export_tools/GPFeatureToNetCDF.h"
#include "module/export_tools/GPRasterToNetCDF.h"
#include "module/export_tools/GPTableToNetCDF.h"
#include "module/host/ClassFactory.h"
#include "module/toolkit/ToolIds.h"
#include "module/layer_tools/GPMakeNetCDFFeatureLayer.h"
#include "module/layer_tools/GPMakeNetCDFRasterLayer.h"
#include "module/layer_tools/GPMakeNetCDFTableView.h"
#include "module/layer_tools/GPMakeOPeNDAPRasterLayer.h"
#include "module/layer_tools/GPSelectByDimension.h"

namespace vorn {

ObjectMapEntry ObjectMap[ObjectMapSize];

namespace {

template <class T>
void FillEntry(int index, const CLSID& clsid, const OLECHAR* className, const CATID* category) {
    ObjectMapEntry& entry = ObjectMap[index];
    entry.factory = new ClassFactory<T>();
    entry.clsid = &clsid;
    entry.className = className;
    entry.implementedCategories[0] = category;
    entry.threadingModel = ThreadingModel::Apartment;
}

void FillAll() {
    FillEntry<GPMakeNetCDFRasterLayer>(0, CLSID_GPMakeNetCDFRasterLayer, u"GPMakeNetCDFRasterLayer", nullptr);
    FillEntry<GPNetCDFProfilesToFeatureClass>(1, CLSID_GPNetCDFProfilesToFeatureClass,
                                              u"GPNetCDFProfilesToFeatureClass", nullptr);
    FillEntry<GPNetCDFTimeSeriesToFeatureClass>(2, CLSID_GPNetCDFTimeSeriesToFeatureClass,
                                                u"GPNetCDFTimeSeriesToFeatureClass", nullptr);
    FillEntry<GPNetCDFTrajectoriesToFeatureClass>(3, CLSID_GPNetCDFTrajectoriesToFeatureClass,
                                                  u"GPNetCDFTrajectoriesToFeatureClass", nullptr);
    FillEntry<GPNetCDFPointsToFeatureClass>(4, CLSID_GPNetCDFPointsToFeatureClass,
                                            u"GPNetCDFPointsToFeatureClass", nullptr);
    FillEntry<GPMakeOPeNDAPRasterLayer>(5, CLSID_GPMakeOPeNDAPRasterLayer, u"GPMakeOPeNDAPRasterLayer",
                                        nullptr);
    FillEntry<GPRasterToNetCDF>(6, CLSID_GPRasterToNetCDF, u"GPRasterToNetCDF", &ExportToolsCategory);
    FillEntry<GPMakeNetCDFFeatureLayer>(7, CLSID_GPMakeNetCDFFeatureLayer, u"GPMakeNetCDFFeatureLayer",
                                        nullptr);
    FillEntry<GPFeatureToNetCDF>(8, CLSID_GPFeatureToNetCDF, u"GPFeatureToNetCDF", &ExportToolsCategory);
    FillEntry<GPMakeNetCDFTableView>(9, CLSID_GPMakeNetCDFTableView, u"GPMakeNetCDFTableView", nullptr);
    FillEntry<GPTableToNetCDF>(10, CLSID_GPTableToNetCDF, u"GPTableToNetCDF", &ExportToolsCategory);
    FillEntry<GPSelectByDimension>(11, CLSID_GPSelectByDimension, u"GPSelectByDimension", nullptr);
    FillEntry<GPDescribeNetCDFFile>(12, CLSID_GPDescribeNetCDFFile, u"GPDescribeNetCDFFile", nullptr);
}

}  // namespace

bool FillObjectMap() {
    try {
        FillAll();
        return true;
    } catch (const std::bad_alloc&) {
        ReleaseObjectMap();
        return false;
    }
}

void ReleaseObjectMap() {
    for (int i = ObjectMapSize - 1; i >= 0; --i) ReleaseObjectMapEntry(ObjectMap[i]);
}

}  // namespace vorn
