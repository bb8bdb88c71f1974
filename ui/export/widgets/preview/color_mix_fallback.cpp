/*
 * Supplies a Qt WebEngine script that gives a page computed colours where the engine lacks
 * color-mix. The script stops at once if the function is supported. Otherwise it hides the
 * document, waits until it is parsed, and collects the style rules that use a mix. It then
 * evaluates each mix for the root and for every distinct inline style that sets a variable the
 * mixes read. Finally it replaces the hiding sheet with one that holds the results as custom
 * properties, which descendants inherit.
 */
#include "ui/export/widgets/preview/color_mix_fallback.h"

namespace nivora {

namespace {

// With accent #3aa179, "color-mix(in srgb,var(--node-accent),transparent 88%)" gives the accent
// 100 - 88 = 12 %. Alpha is 1 * 0.12 + 0 * 0.88 = 0.12, and dividing the premultiplied channels by
// it restores 58, 161, 121, so the result is rgba(58,161,121,0.12). A canvas ignores a fillStyle
// it cannot parse, so rgba() sets two different sentinels first: differing answers mean the text
// is no colour. The hiding sheet is removed in `finally`, because an exception would otherwise
// leave the page blank. Custom properties can be read while the root is hidden, as they need no
// layout.
constexpr const char* kSource = R"js((() => {
  'use strict';
  if (!window.CSS || CSS.supports('color', 'color-mix(in srgb, red, blue)')) return;

  // Until the colours are known the document is not shown, so it is not laid out: rules whose
  // mix the engine dropped have no width, and a layout made without them would all be redone
  // (for a big page, as long as the first one).
  const hidden = new CSSStyleSheet();
  hidden.replaceSync(':root{display:none!important}');
  document.adoptedStyleSheets = [...document.adoptedStyleSheets, hidden];

  const fallbackSheet = () => {
    // Pieces of `text` between `separator`s that lie outside parentheses.
    const splitTop = (text, separator) => {
      const parts = [];
      let depth = 0, start = 0;
      for (let i = 0; i < text.length; i++) {
        const c = text[i];
        if (c === '(') depth++;
        else if (c === ')') depth--;
        else if (c === separator && depth === 0) { parts.push(text.slice(start, i)); start = i + 1; }
      }
      parts.push(text.slice(start));
      return parts;
    };

    // The outermost color-mix(...) expressions of a value.
    const mixesIn = (value) => {
      const found = [];
      const pattern = /color-mix\(/gi;
      let match;
      while ((match = pattern.exec(value))) {
        let depth = 0, i = match.index + match[0].length - 1;
        for (; i < value.length; i++) {
          if (value[i] === '(') depth++;
          else if (value[i] === ')' && --depth === 0) break;
        }
        found.push(value.slice(match.index, i + 1));
        pattern.lastIndex = i + 1;
      }
      return found;
    };

    // Each mix expression becomes a custom property; each rule using one is repeated with the
    // same selector (so the same specificity, later in the cascade) reading the property instead.
    const mixes = new Map();
    const rules = [];
    const walk = (list, wrap) => {
      for (const rule of list) {
        if (rule instanceof CSSMediaRule) {
          walk(rule.cssRules, (text) => wrap('@media ' + rule.media.mediaText + '{' + text + '}'));
        } else if (rule instanceof CSSStyleRule) {
          const declarations = [];
          for (const declaration of splitTop(rule.style.cssText, ';')) {
            const colon = declaration.indexOf(':');
            if (colon < 0) continue;
            let value = declaration.slice(colon + 1).trim();
            const expressions = mixesIn(value);
            if (!expressions.length) continue;
            for (const expression of expressions) {
              if (!mixes.has(expression)) mixes.set(expression, '--nivora-mix-' + mixes.size);
              value = value.split(expression).join('var(' + mixes.get(expression) + ')');
            }
            declarations.push(declaration.slice(0, colon).trim() + ':' + value);
          }
          if (declarations.length) rules.push(wrap(rule.selectorText + '{' + declarations.join(';') + '}'));
        }
      }
    };
    for (const sheet of document.styleSheets) {
      try { walk(sheet.cssRules, (text) => text); } catch (e) { /* a sheet that cannot be read */ }
    }
    if (!mixes.size) return null;

    // Any CSS colour as [r, g, b, a] (0..255, alpha 0..1), through a canvas that never joins the
    // document; null when the engine does not take it as a colour.
    const canvas = document.createElement('canvas').getContext('2d');
    const rgba = (colour) => {
      const read = (sentinel) => { canvas.fillStyle = sentinel; canvas.fillStyle = colour; return canvas.fillStyle; };
      const first = read('#010203');
      if (first !== read('#040506')) return null;
      if (first[0] === '#') return [1, 3, 5].map((i) => parseInt(first.slice(i, i + 2), 16)).concat(1);
      const numbers = first.slice(first.indexOf('(') + 1, -1).split(',').map(Number);
      return numbers.length === 4 ? numbers : numbers.concat(1);
    };

    // color-mix(in srgb, A [p%], B [p%]) as the function defines it: percentages normalised to
    // their sum, interpolation of premultiplied components, a sum below 100 % scaling alpha.
    const evaluate = (expression) => {
      const inner = expression.slice(expression.indexOf('(') + 1, expression.lastIndexOf(')'));
      const parts = splitTop(inner, ',').map((part) => part.trim());
      if (parts.length !== 3 || !/^in\s+srgb$/i.test(parts[0])) return null;
      const side = (text) => {
        let colour = text, percent, match;
        if ((match = /^([\d.]+)%\s+([\s\S]+)$/.exec(text))) { percent = Number(match[1]); colour = match[2]; }
        else if ((match = /^([\s\S]+?)\s+([\d.]+)%$/.exec(text))) { colour = match[1]; percent = Number(match[2]); }
        colour = colour.trim();
        return [/^color-mix\(/i.test(colour) ? evaluate(colour) : rgba(colour), percent];
      };
      let [[c1, p1], [c2, p2]] = [side(parts[1]), side(parts[2])];
      if (!c1 || !c2) return null;
      if (p1 === undefined && p2 === undefined) { p1 = 50; p2 = 50; }
      else if (p1 === undefined) p1 = 100 - p2;
      else if (p2 === undefined) p2 = 100 - p1;
      const sum = p1 + p2;
      if (!(sum > 0) || p1 < 0 || p2 < 0) return null;
      const w1 = p1 / sum, w2 = p2 / sum;
      const alpha = c1[3] * w1 + c2[3] * w2;
      if (alpha === 0) return [0, 0, 0, 0];
      const channel = (i) => (c1[i] * c1[3] * w1 + c2[i] * c2[3] * w2) / alpha;
      return [channel(0), channel(1), channel(2), alpha * Math.min(sum, 100) / 100];
    };
    const css = (c) => 'rgba(' + c.slice(0, 3).map((v) => Math.round(v * 1000) / 1000).join(',') + ','
                       + Math.round(c[3] * 10000) / 10000 + ')';

    // The variables the mixes read, with their values where they are set: the root, and every
    // element whose inline style sets one (one rule per distinct style text).
    const names = new Set();
    for (const expression of mixes.keys())
      for (const match of expression.matchAll(/var\(\s*(--[\w-]+)/g)) names.add(match[1]);
    const contexts = [[':root', document.documentElement]];
    const seen = new Set();
    for (const element of document.querySelectorAll('[style]')) {
      const text = element.getAttribute('style');
      if (seen.has(text)) continue;
      seen.add(text);
      if (![...names].some((name) => element.style.getPropertyValue(name) !== '')) continue;
      contexts.push(['[style="' + text.replace(/["\\]/g, '\\$&').replace(/\n/g, '\\a ') + '"]', element]);
    }
    const substitute = (text, style) =>
      text.replace(/var\(\s*(--[\w-]+)\s*(?:,([^()]*))?\)/g,
                   (all, name, fallback) => style.getPropertyValue(name).trim() || (fallback || '').trim());
    for (const [selector, element] of contexts) {
      const style = getComputedStyle(element);
      const declarations = [];
      for (const [expression, name] of mixes) {
        const colour = evaluate(substitute(expression, style));
        if (colour) declarations.push(name + ':' + css(colour));
      }
      if (declarations.length) rules.push(selector + '{' + declarations.join(';') + '}');
    }

    const sheet = new CSSStyleSheet();
    sheet.replaceSync(rules.join('\n'));
    return sheet;
  };

  document.addEventListener('DOMContentLoaded', () => {
    let sheet = null;
    try {
      sheet = fallbackSheet();
    } finally {
      const kept = document.adoptedStyleSheets.filter((other) => other !== hidden);
      document.adoptedStyleSheets = sheet ? [...kept, sheet] : kept;
    }
  }, { once: true });
})();)js";

} // namespace

// The returned script has no effect until it is inserted into the script collection of a page or
// profile. Its colours are worked out once, when parsing ends. An element added or restyled later
// gets its own colours only if its style attribute has exactly the text of one already seen, since
// the generated selectors compare the whole attribute; otherwise it inherits the colours of its
// surroundings.
QWebEngineScript colorMixFallbackScript()
{
    QWebEngineScript script;
    // A script collection can look the script up by this name, for instance to remove it again.
    script.setName(QStringLiteral("nivora-color-mix-fallback"));
    // The sheet this source adds is an adopted one, which the cascade places after the document's
    // own sheets. A repeated rule with the same selector and media query therefore wins over the
    // original, apart from declarations marked important there.
    script.setSourceCode(QString::fromUtf8(kSource));
    // The script has to run before any content is parsed: later, the first layout could already
    // have been made without the mixed colours, and the DOMContentLoaded event it waits for could
    // have passed, leaving the document hidden.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // Apart from the page's own scripts (it has none), so nothing of it is visible to the page.
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    // Subframes have documents and style sheets of their own, which the script would have to
    // process separately; mixes inside them are left as they are. The separate world set above
    // isolates JavaScript objects but shares the DOM, which is why the sheet still styles the main
    // page.
    script.setRunsOnSubFrames(false);
    return script;
}

} // namespace nivora
