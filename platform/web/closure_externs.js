// Names in the page's script that the Closure Compiler must leave as they
// are, since something outside the script, or a string, names them: the
// panel's, which the tests call; what the panel's script (panel/panel.js)
// reads and sets on Module by the names the runtime gives them, its hook
// and the functions the program exports to it; and the keys its call list
// looks up by the browser's names for them; and the bits the page read of
// the canvas's context as it made it; and what the page's link (link/link.js)
// calls and looks at. A name missing here is renamed
// where the script uses it, and the panel's tests fail.
var tessavorPanel = {list: function(text) {}, chosen: function() {}, words: function(element, text) {}};
var tessavorHistory = {picture: function(kind, of, rgba, width, height, a, b, c) {}, begin: function() {},
    fragment: function(fields) {}, end: function(column, row, red, green, blue, uncleared) {},
    say: function(column, row, red, green, blue, depth, stencil) {}, frozen: function() {}, chosen: function() {}};
var tessavorSaving = {press: function() {}, made: function(text) {}};
var moduleNames = {
    onRuntimeInitialized: function() {},
    _panelWatch: function(open) {},
    _panelBoard: function(board, width, height) {},
    _panelBox: function(board, picture, x, y, width, height) {},
    _panelPlaced: function() {},
    _pageRepaint: function() {},
    _panelFreeze: function() {},
    _panelLive: function() {},
    _panelChoose: function(row) {},
    _panelChooseCall: function(call) {},
    _panelRun: function(line) {},
    _panelWithout: function(step, on) {},
    _panelSteps: function() {},
    _panelSave: function() {},
    _historyRoom: function(size) {},
    _historyFrozen: function() {},
    _historyChosen: function(call) {},
    _historyPlace: function(width, height) {},
    _historyPixel: function(width, height, column, row) {},
    _historyCursor: function(width, height, column, row) {},
    _linkView: function(field) {},
    tessavorWake: function() {}
};
var keyNames = {ArrowDown: 0, ArrowUp: 0, Home: 0, End: 0};
var contextNames = {tessavorBits: [24, 8]};
