unit D;
interface
uses FromUnitPath;
implementation
end.
