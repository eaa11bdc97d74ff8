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
        item.appendChild(text("span", "", m.text));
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
