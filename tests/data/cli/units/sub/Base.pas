unit Base;
interface
implementation
end.
