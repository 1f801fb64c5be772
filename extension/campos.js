// Finding login fields: in the page, in open shadow roots and in frames of
// the page's own origin, with or without a <form>. Only visible fields count.
'use strict';

const ArcavoCampos = (() => {
  const TEXTO = new Set(['text', 'email', 'tel', '']);
  const NOMBRE_DE_USUARIO = /user|usuario|email|correo|login|cuenta|account|name/i;

  // The document, every open shadow root and every same-origin frame's
  // document below it. A frame of another origin cannot be read, and is left out.
  function raices(documento = document, lista = []) {
    lista.push(documento);
    const recorrer = (raiz) => {
      for (const el of raiz.querySelectorAll('*')) {
        if (el.shadowRoot) {
          lista.push(el.shadowRoot);
          recorrer(el.shadowRoot);
        }
        if (el.tagName === 'IFRAME' || el.tagName === 'FRAME') {
          let interior = null;
          try {
            interior = el.contentDocument;
          } catch (e) {
            interior = null;
          }
          if (interior && interior.documentElement) raices(interior, lista);
        }
      }
    };
    recorrer(documento);
    return lista;
  }

  function visible(el) {
    if (!el.isConnected || el.disabled || el.readOnly) return false;
    const caja = el.getBoundingClientRect();
    if (caja.width < 2 || caja.height < 2) return false;
    if (el.checkVisibility && !el.checkVisibility({ checkOpacity: true, checkVisibilityCSS: true })) return false;
    const estilo = el.ownerDocument.defaultView.getComputedStyle(el);
    if (estilo.visibility !== 'visible' || Number(estilo.opacity) === 0) return false;
    // Inside a frame, the frame itself must be visible too.
    const marco = el.ownerDocument.defaultView.frameElement;
    return !marco || visible(marco);
  }

  function esTexto(el) {
    return el.tagName === 'INPUT' && TEXTO.has((el.getAttribute('type') || '').toLowerCase());
  }

  function pareceUsuario(el) {
    const autocompletar = (el.getAttribute('autocomplete') || '').toLowerCase();
    if (autocompletar.includes('username') || autocompletar.includes('email')) return true;
    if ((el.getAttribute('type') || '').toLowerCase() === 'email') return true;
    return NOMBRE_DE_USUARIO.test((el.name || '') + ' ' + (el.id || '') + ' ' + (el.getAttribute('aria-label') || ''));
  }

  // The login groups on the page: each visible password field with the user
  // name field before it (in its form when it has one), and, on the first
  // page of a two-step login, a user name field alone.
  function grupos() {
    const resultado = [];
    for (const raiz of raices()) {
      const entradas = [...raiz.querySelectorAll('input')].filter(visible);
      const claves = entradas.filter((el) => (el.getAttribute('type') || '').toLowerCase() === 'password');
      for (const clave of claves) {
        const antes = entradas.filter((el) => esTexto(el)
          && (clave.compareDocumentPosition(el) & Node.DOCUMENT_POSITION_PRECEDING)
          && (!clave.form || el.form === clave.form));
        resultado.push({ usuario: antes.length ? antes[antes.length - 1] : null, clave });
      }
      if (!claves.length) {
        const usuario = entradas.find((el) => esTexto(el) && pareceUsuario(el));
        if (usuario) resultado.push({ usuario, clave: null });
      }
    }
    return resultado;
  }

  // Sets the value as typing would, so that the page's own scripts see it.
  function rellenar(el, valor) {
    if (!el || !visible(el)) return false;
    const vista = el.ownerDocument.defaultView;
    const asignar = Object.getOwnPropertyDescriptor(vista.HTMLInputElement.prototype, 'value').set;
    el.focus();
    asignar.call(el, valor);
    el.dispatchEvent(new vista.Event('input', { bubbles: true, composed: true }));
    el.dispatchEvent(new vista.Event('change', { bubbles: true }));
    return true;
  }

  // The field's box in the top page's coordinates, through its frames.
  function caja(el) {
    const r = el.getBoundingClientRect();
    let x = r.left;
    let y = r.top;
    let vista = el.ownerDocument.defaultView;
    while (vista.frameElement) {
      const marco = vista.frameElement.getBoundingClientRect();
      x += marco.left + vista.frameElement.clientLeft;
      y += marco.top + vista.frameElement.clientTop;
      vista = vista.frameElement.ownerDocument.defaultView;
    }
    return { left: x, top: y, width: r.width, height: r.height };
  }

  return { raices, visible, grupos, rellenar, caja };
})();
