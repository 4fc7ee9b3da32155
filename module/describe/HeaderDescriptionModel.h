#pragma once
// The DescriptionModel of a plain classic file (ncio::ClassicHeader::NotPlain) from its header alone, with no
// NetCDF-C call: the same model, byte for byte, that DescriptionModelReader reads through NetCDF-C.

#include "module/describe/DescriptionModel.h"
#include "platform/ncio/ClassicHeader.h"

DescriptionModel ReadHeaderDescriptionModel(const ncio::ClassicHeader& header);
