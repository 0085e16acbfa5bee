// The section list of the navigator pages. A section's link opens its page in "mainFrame" by its
// target; the script only highlights the section, stretches the list to the window height and
// keeps the browser's context menu away.

function menuOnClick(n) {
  for (var i = 1; i <= 9; i++) {
    var item = document.getElementById("menu" + i);
    if (item) {
      item.className = (i == n) ? "menuCaption1_focus" : "menuCaption1";
    }
  }
}

function setFullHeight() {
  var list = document.getElementById("leftList");
  var height = document.documentElement.clientHeight || document.body.clientHeight;
  if (list && height > 0) {
    list.style.height = height + "px";
  }
}

window.onresize = setFullHeight;
document.oncontextmenu = function () { return false; };
