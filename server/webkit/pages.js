// What every page of the client's web views shares: element look-up, the list of
// latest messages the server serves beside the page, and a record of the calls the
// client made into the page (the page's own log, shown nowhere).
var SkribPage = (function () {
  var calls = [];
  function el(id) { return document.getElementById(id); }
  function text(tag, cls, value) {
    var node = document.createElement(tag);
    if (cls) node.className = cls;
    node.textContent = value;
    return node;
  }
  // A message's text keeps its faces as their codes; a reader sees the face.
  var faces = {
    "/smile": "\u{1F642}", "/laugh": "\u{1F604}", "/wink": "\u{1F609}", "/cool": "\u{1F60E}",
    "/kiss": "\u{1F618}", "/love": "\u{1F60D}", "/sad": "\u{1F641}", "/angry": "\u{1F620}",
    "/dizzy": "\u{1F635}", "/neutral": "\u{1F610}", "/blank": "\u{1F611}", "/silly": "\u{1F61C}",
    "/heart": "\u{2764}\u{FE0F}", "/thumbsup": "\u{1F44D}"
  };
  var faceCode = /\/[a-z]+/g;
  function withFaces(value) {
    return String(value === undefined ? "" : value).replace(faceCode, function (code) {
      return faces.hasOwnProperty(code) ? faces[code] : code;
    });
  }
  // `act`(id, action, message) runs the message's links; `dress`(message, name element), when given, may
  // make the sender's name act as well.
  function showMessages(list, act, dress) {
    var request = new XMLHttpRequest();
    request.open("GET", "/webkit/data/messages.json");
    request.onload = function () {
      var messages = [];
      try { messages = JSON.parse(request.responseText); } catch (e) { messages = []; }
      messages.forEach(function (m) {
        var item = document.createElement("li");
        var name = text("span", "who", m.nick);
        if (dress) dress(m, name);
        item.appendChild(name);
        item.appendChild(text("span", "", withFaces(m.text)));
        var acts = text("div", "acts", "");
        [["rebroad", "Rebroadcast"], ["comment", "Comment"], ["page", "All about it"]].forEach(function (a) {
          var link = text("a", a[0], a[1]);
          link.onclick = function () { act(m.id, a[0], m); };
          acts.appendChild(link);
        });
        item.appendChild(acts);
        list.appendChild(item);
      });
      document.body.setAttribute("data-messages", String(messages.length));
    };
    request.send();
  }
  function record(name, args) { calls.push({ name: name, args: args }); }
  return { el: el, showMessages: showMessages, record: record, calls: calls };
})();
