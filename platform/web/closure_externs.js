// Names in the page's script that the Closure Compiler must leave as they
// are, since something outside the script, or a string, names them: what
// the program calls in the panel's scripts (panel/panel.js, history.js),
// which the page loads beside it; what the link's script (link/link.js)
// looks at on Module; the page's words (index.html); and the bits the page read of the canvas's context
// as it made it. A name missing here is renamed where the script uses it,
// and the panel's tests fail.
var tessavorPanel = {list: function(text) {}, chosen: function() {}, words: function(element, text) {}};
var tessavorHistory = {picture: function(kind, of, rgba, width, height, a, b, c) {}, begin: function() {},
    fragment: function(fields) {}, end: function(column, row, red, green, blue, uncleared) {},
    say: function(column, row, red, green, blue, depth, stencil) {}, frozen: function() {}, chosen: function() {}};
var tessavorSaving = {press: function() {}, made: function(text) {}};
var tessavorWord = function(key, var_args) {};
var moduleNames = {tessavorWake: function() {}};
var contextNames = {tessavorBits: [24, 8]};
