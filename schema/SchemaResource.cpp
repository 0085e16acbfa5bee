// Anchors the resource library; the catalogue files are reached as ":/schema/...".
namespace vm_schema { int anchor = 0; }
