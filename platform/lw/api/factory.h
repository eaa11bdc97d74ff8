#pragma once
// The object factory: every framework kind and every class a plug-in registers is
// made by one GUID, which is both its class id and the interface id it answers.

#include <functional>
#include <string_view>

#include "platform/com/object.h"
#include "platform/lw/api/export.h"

struct ILWElement;

namespace lw {

/// Ids of the framework's own kinds (each the id of the interface the kind answers).
namespace kind {
inline constexpr GUID kElement = "A1767715-E4D9-464D-B62A-57142C58B9EE"_guid;  // a plain frame
inline constexpr GUID kFrame = "A5DFF81A-B003-4967-A286-87EB38041C7C"_guid;
inline constexpr GUID kControl = "0BFBD0C8-507B-46DC-BC8C-D68AF3BAF298"_guid;
inline constexpr GUID kWindow = "4FF1A1C0-C91E-4322-A068-77DA38B1C3D4"_guid;
inline constexpr GUID kPanel = "FCAA4CE1-0CCE-4D72-BC81-E95F3CCB86D9"_guid;
inline constexpr GUID kScrollView = "CB4897C9-C0C8-415D-8ECC-901BA31B870F"_guid;
inline constexpr GUID kScrollBar = "E4A1D7C2-6B3F-4E08-9C5D-2F8A7B1E0D64"_guid;
inline constexpr GUID kStatic = "CEE5ADED-CDE8-4977-AB89-F83DD988F4B2"_guid;
inline constexpr GUID kImageStatic = "A280366E-B916-4930-9027-24D7F60134F3"_guid;
inline constexpr GUID kButton = "70551436-19C4-4F25-BFC8-322D86AE1A9C"_guid;
inline constexpr GUID kCheckButton = "9D3E5A71-C6B2-4F19-8E0A-5B7C2D4F1E36"_guid;
inline constexpr GUID kEdit = "74F415C7-E9E3-4DC8-9117-0B4E9174AD63"_guid;
}  // namespace kind

/// Failures of layout loading, each also logged with the file and the node.
inline constexpr HRESULT kErrLayoutFile = static_cast<HRESULT>(0x80070002u);    // no such file
inline constexpr HRESULT kErrLayoutMarkup = static_cast<HRESULT>(0x8007000Du);  // not well-formed, bad value
inline constexpr HRESULT kErrLayoutNode = static_cast<HRESULT>(0x80070490u);    // no such node
inline constexpr HRESULT kErrUnknownKind = static_cast<HRESULT>(0x80040154u);   // tag or class not registered
inline constexpr HRESULT kErrImageMissing = static_cast<HRESULT>(0x80070003u);  // an image reference finds no file

}  // namespace lw

namespace Util::LW {

/// Makes an object of `clsid` and queries it for `iid`. REGDB_E_CLASSNOTREG for
/// an unknown id; *out is null on failure.
LW_EXPORT HRESULT CreateObject(REFCLSID clsid, REFIID iid, void** out);

/// The one-GUID form: class id = interface id.
template <class I>
ComPtr<I> Create(REFCLSID clsid = I::kIid) {
  ComPtr<I> r;
  CreateObject(clsid, I::kIid, r.PutVoid());
  return r;
}

using ClassCreator = std::function<HRESULT(REFIID iid, void** out)>;

/// Lets the factory and layouts make a class: by `clsid`, and in layouts also by
/// `name` as a tag (names ignore case; empty = by id only). A plug-in registers
/// its classes when it starts and unregisters them when it stops. E_INVALIDARG
/// when the id or the name is taken by another class.
LW_EXPORT HRESULT RegisterClass(REFCLSID clsid, std::u16string_view name, ClassCreator creator);
/// S_FALSE when it was not registered.
LW_EXPORT HRESULT UnregisterClass(REFCLSID clsid);

/// Registers a default-constructible counted class T.
template <class T>
HRESULT RegisterClassOf(REFCLSID clsid, std::u16string_view name = {}) {
  return RegisterClass(clsid, name, [](REFIID iid, void** out) -> HRESULT {
    ComPtr<T> obj = com::Make<T>();
    return obj->QueryInterface(iid, out);
  });
}

/// Builds the layout `path` ("<name>xtml:\Skrib\File.xml|Node"; the leading
/// backslash optional, case ignored). When *element is set, the node's attributes
/// and children are built INTO that element; else a new element of the node's kind
/// is made, added under `parent` and handed out in *element. `plugin` names whose
/// skin is meant when the path carries no prefix; `flags` are reserved (0).
/// A failure removes what this call built, logs file and node, and returns one of
/// the lw::kErr... codes.
LW_EXPORT HRESULT RawCreateLWElementByXtml(std::u16string_view path, ILWElement** element, ILWElement* parent,
                                           std::u16string_view plugin, DWORD flags);

}  // namespace Util::LW
