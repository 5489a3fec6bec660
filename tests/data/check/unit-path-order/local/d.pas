unit D;
interface
uses FromLocal;
implementation
end.
