// Nothing of its own: the shared object around the model library that proves, by linking, that
// the models and the session need no window, painter or other Gui/Widgets code.
