#pragma once
// One field of a feature class or table as the tools describe it: name, alias, type, text length, whether it
// takes nulls, and for the shape field its geometry definition.

#include <memory>
#include <string>

namespace features {

class SpatialReference;

// Numbered as the tools' field types are.
enum class FieldType {
    SmallInteger = 0,
    Integer = 1,
    Single = 2,
    Double = 3,
    Text = 4,
    Date = 5,
    ObjectID = 6,
    Geometry = 7,
    BigInteger = 13,
};

enum class ShapeType { None = 0, Point = 1, Multipoint = 2, Polyline = 3 };

struct GeometryDefinition {
    ShapeType shapeType = ShapeType::None;
    bool hasZ = false;
    bool hasM = false;
    std::shared_ptr<const SpatialReference> reference;
};

struct Field {
    std::string name;
    std::string alias;  // empty: the name
    FieldType type = FieldType::Double;
    int length = 0;  // text fields; 0: the format's default
    bool nullable = true;
    GeometryDefinition geometry;  // the shape field only

    const std::string& AliasOrName() const { return alias.empty() ? name : alias; }
};

}  // namespace features
