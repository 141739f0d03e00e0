// The widget library must not be empty while its windows are still to come.
namespace ui {
int widgetLayerVersion() { return 1; }
}  // namespace ui
